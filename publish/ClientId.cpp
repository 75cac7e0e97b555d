// Naming this running copy to the broker.
#include "publish/ClientId.h"

#include <cstdio>

namespace {

constexpr std::size_t kLongest = 64;
constexpr std::size_t kShortest = 23;  // what MQTT 3.1.1 promises every broker takes

bool Plain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// `value` in base 36, lower case: the most of it in the fewest characters.
std::string Base36(unsigned long long value) {
  const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string text;
  do {
    text.insert(text.begin(), digits[value % 36]);
    value /= 36;
  } while (value != 0);
  return text;
}

}  // namespace

std::string ClientId(const std::string& prefix, const std::string& meter, long pid,
                     uint32_t random) {
  char unique[32];
  std::snprintf(unique, sizeof unique, "-%ld-%08x", pid, static_cast<unsigned>(random));
  std::string name = prefix + '-' + meter;
  for (char& c : name) {
    if (!Plain(c)) c = '-';
  }
  const std::string tail(unique);
  if (name.size() + tail.size() > kLongest) name.resize(kLongest - tail.size());
  return name + tail;
}

std::string ShortClientId(long pid, uint32_t random) {
  // Seven digits hold any 32-bit number; padded, the two parts cannot be read as other two.
  std::string randomPart = Base36(random);
  randomPart.insert(0, 7 - randomPart.size(), '0');
  std::string id = "templogger" + Base36(static_cast<unsigned long>(pid)) + randomPart;
  if (id.size() > kShortest) id.erase(10, id.size() - kShortest);
  return id;
}

// Formatting and parsing of dates and times with the locale's LC_TIME formats.
#include "files/LocaleFormats.h"

#include <langinfo.h>

#include <cstring>
#include <ctime>

namespace {

std::string FormatWith(const char* format, DateTime value) {
  if (format == nullptr || *format == '\0') return {};
  const std::tm local = LocalFromDateTime(value);
  char small[64];
  std::size_t length = std::strftime(small, sizeof small, format, &local);
  if (length > 0) return std::string(small, length);
  // strftime gives 0 both for a buffer too small and for an empty result: retry larger.
  for (std::size_t size = 256; size <= 16384; size *= 4) {
    std::string out(size, '\0');
    length = std::strftime(out.data(), size, format, &local);
    if (length > 0) {
      out.resize(length);
      return out;
    }
  }
  return {};
}

bool OnlyBlanks(std::string_view text) { return text.find_first_not_of(" \t") == text.npos; }

bool WithinDay(int hour, int minute, int second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

double DayFraction(int hour, int minute, int second) {
  return (hour * 3600 + minute * 60 + second) / 86400.0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exactly "HH:MM:SS" plus blanks, the shape the 24-hour formats write. Declines everything
// else, which then goes to strptime, so both paths give the same answers.
bool ParseFixedTime(std::string_view text, double& dayFraction) {
  if (text.size() < 8 || text[2] != ':' || text[5] != ':' || !OnlyBlanks(text.substr(8))) {
    return false;
  }
  int parts[3];
  for (int i = 0; i < 3; ++i) {
    const char high = text[i * 3];
    const char low = text[i * 3 + 1];
    if (!IsDigit(high) || !IsDigit(low)) return false;
    parts[i] = (high - '0') * 10 + (low - '0');
  }
  if (!WithinDay(parts[0], parts[1], parts[2])) return false;
  dayFraction = DayFraction(parts[0], parts[1], parts[2]);
  return true;
}

bool IsTwentyFourHourFormat(const char* format) {
  return std::strcmp(format, "%H:%M:%S") == 0 || std::strcmp(format, "%T") == 0;
}

}  // namespace

std::string FormatShortDate(DateTime value) { return FormatWith(nl_langinfo(D_FMT), value); }

bool ParseShortDate(std::string_view text, DateTime& date) {
  if (OnlyBlanks(text)) return false;
  const std::string copy(text);  // strptime needs the terminating NUL
  std::tm parsed{};
  const char* end = strptime(copy.c_str(), nl_langinfo(D_FMT), &parsed);
  if (end == nullptr || !OnlyBlanks(text.substr(static_cast<std::size_t>(end - copy.c_str())))) {
    return false;
  }
  parsed.tm_hour = parsed.tm_min = parsed.tm_sec = 0;
  parsed.tm_isdst = -1;
  date = DateTimeFromLocal(parsed);
  return true;
}

std::string FormatLongTime(DateTime value) { return FormatWith(nl_langinfo(T_FMT), value); }

bool ParseTimeOfDay(std::string_view text, const char* format, double& dayFraction) {
  if (OnlyBlanks(text)) return false;
  const std::string copy(text);  // strptime needs the terminating NUL
  std::tm parsed{};
  const char* end = strptime(copy.c_str(), format, &parsed);
  if (end == nullptr || !OnlyBlanks(text.substr(static_cast<std::size_t>(end - copy.c_str())))) {
    return false;
  }
  if (!WithinDay(parsed.tm_hour, parsed.tm_min, parsed.tm_sec)) return false;
  dayFraction = DayFraction(parsed.tm_hour, parsed.tm_min, parsed.tm_sec);
  return true;
}

bool ParseLongTime(std::string_view text, double& dayFraction) {
  const char* format = nl_langinfo(T_FMT);
  // Replay reads a million records: skip strptime for the common 24-hour shape.
  if (IsTwentyFourHourFormat(format) && ParseFixedTime(text, dayFraction)) return true;
  return ParseTimeOfDay(text, format, dayFraction);
}

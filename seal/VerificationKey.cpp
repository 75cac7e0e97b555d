// The verification key as text and as a file.
#include "seal/VerificationKey.h"

#include <cctype>

#include "files/LogFileError.h"
#include "files/RegularFileBytes.h"

namespace {

// Converts a verification key between its 32 bytes, one line of text and a small commented file.
// KeyText and ParseKeyText are inverses, and the file functions are built on them: KeyFileText
// puts '#' lines above the key, and ReadKeyFile skips those on the way back.
constexpr std::string_view kKeyPrefix = "tlk1-";
constexpr char kDigits[] = "0123456789abcdef";

// Returns -1 for anything but a hexadecimal digit. Capitals are accepted here although KeyText
// writes small letters.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Trimmed(std::string_view text) {
  // The cast matters: isspace is undefined for negative values, which a plain char above 127 can
  // be.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

std::string KeyText(const VerificationKey& key) {
  std::string text(kKeyPrefix);
  for (const uint8_t byte : key.bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0f];
  }
  return text;
}

std::optional<VerificationKey> ParseKeyText(std::string_view text) {
  text = Trimmed(text);
  // The exact length, 5 + 64 = 69 characters, is what makes the indexing below stay within the
  // text. The prefix has to be in small letters.
  if (text.size() != kKeyPrefix.size() + 64 || text.substr(0, kKeyPrefix.size()) != kKeyPrefix) {
    return std::nullopt;
  }
  text.remove_prefix(kKeyPrefix.size());
  VerificationKey key;
  for (std::size_t i = 0; i < key.bytes.size(); ++i) {
    const int high = DigitValue(text[2 * i]);
    const int low = DigitValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "a7" this is 10 * 16 + 7 = 167, which KeyText writes as "a7" again.
    key.bytes[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return key;
}

std::string KeyFileText(const VerificationKey& key) {
  return "# The key that checks the seals of this computer's temperature logs.\n"
         "# Keep it away from that computer: templogger --verify LOG --key THIS-FILE\n" +
         KeyText(key) + "\n";
}

std::optional<VerificationKey> ReadKeyFile(const std::string& path, std::string& error) {
  std::string bytes;
  if (const int failure = ReadRegularFile(path, 64 * 1024, bytes)) {
    error = MakeLogFileError("read the key file", path, failure).what();
    return std::nullopt;
  }
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    // Without a '\n' left, `end` is npos and substr takes the rest, so a last line needs no line
    // end. Trimming also drops the '\r' of files saved with CRLF.
    const std::string_view line = Trimmed(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (std::optional<VerificationKey> key = ParseKeyText(line)) return key;
    // The first line that is neither empty nor a comment decides: a key further down is not looked
    // for.
    break;
  }
  error = "The file " + path + " holds no verification key (a line \"tlk1-\" and 64 hexadecimal "
          "digits). Give the key file the program exported.";
  return std::nullopt;
}

std::string WriteKeyFile(const std::string& path, const VerificationKey& key) {
  const ReplaceFailure failure = ReplaceRegularFile(path, KeyFileText(key), kDefaultNewFileMode);
  if (failure.error == 0) return {};
  return MakeLogFileError("write the key file", path, failure.error, FileRole::New).what();
}

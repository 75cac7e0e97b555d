// Reply rules of the three meter models.
#include "core/MeterReply.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "core/LoggerState.h"

const MeterModel MeterModels[kMeterModelCount] = {
    {"KAV-5xx", false, false},
    {"P-330", false, true},
    {"P-310", true, false},
};

namespace {

// Column n (from 1) of the text, or NUL when the text is shorter.
char Column(std::string_view text, std::size_t n) { return n <= text.size() ? text[n - 1] : '\0'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view ReplyText(const char* buffer) {
  return std::string_view(buffer, strnlen(buffer, kBufferSize));
}

bool AcceptReply(std::string_view text) {
  return Column(text, 6) == '.' || Column(text, 1) == '+' || Column(text, 1) == '-' ||
         Column(text, 7) == '.';
}

const MeterModel& ClassifyReply(std::string_view text) {
  if (Column(text, 6) == '.') return MeterModels[0];
  if (Column(text, 7) == '.') return MeterModels[1];
  return MeterModels[2];
}

void NormaliseReply() {
  char* b = LoggerState.ReplyBuffer;
  if (LoggerState.AddDecimalPoint) {
    b[6] = b[5];
    b[5] = '.';
  }
  if (LoggerState.DropFirstChar) {
    for (int i = 0; i <= 6; ++i) b[i] = b[i + 1];
  }
}

std::string ReadingOf(std::string_view replyText) { return std::string(replyText.substr(0, 7)); }

bool IsTemperature(double value) { return std::isfinite(value); }

double ConvertReading(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t start = i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // No digits at all: no temperature, which the chart shows as a gap and the alarm ignores.
  if (digits == 0) return std::numeric_limits<double>::quiet_NaN();
  std::size_t end = i;
  // An exponent counts only when at least one digit follows its letter and optional sign.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      end = j;
    }
  }
  // from_chars never consults the locale.
  const std::string number(text.substr(start, end - start));
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow is infinite, which is no temperature either; underflow is as good as zero.
    const char* e = std::strpbrk(number.c_str(), "eE");
    value = (e != nullptr && e[1] == '-') ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -value : value;
}

// Reading text to number, with "." as the decimal separator whatever the locale.
#include "base/ReadingValue.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "base/SignedText.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsTemperature(double value) { return std::isfinite(value); }

double ConvertReading(std::string_view text) {
  bool negative = false;
  std::size_t i = SkipBlanksAndSign(text, negative);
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

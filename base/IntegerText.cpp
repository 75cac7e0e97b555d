// Strict whole-number conversion with the message users see for a bad field.
#include "base/IntegerText.h"

#include "base/QuotedText.h"
#include "base/SignedText.h"

// On false, value keeps what it held.
bool TryStrToInt(std::string_view text, int32_t& value) {
  bool negative = false;
  std::size_t i = SkipBlanksAndSign(text, negative);
  // Nothing after the blanks and sign, as in "" or "-", is no number.
  if (i == text.size()) return false;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    // One past INT32_MAX is let through for -2147483648; stopping here also keeps a long run of
    // digits from overflowing the 64-bit magnitude.
    if (magnitude > int64_t{INT32_MAX} + 1) return false;
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  // Refuses 2147483648 without a minus, which the loop lets through.
  if (signedValue > INT32_MAX || signedValue < INT32_MIN) return false;
  value = static_cast<int32_t>(signedValue);
  return true;
}

std::string NotAnIntegerMessage(std::string_view text) {
  return Quoted(text) + " is not a valid integer value";
}

int32_t StrToInt(std::string_view text) {
  int32_t value = 0;
  if (!TryStrToInt(text, value)) throw ConversionError(NotAnIntegerMessage(text));
  return value;
}

// Whole numbers typed into the window's fields or stored in the settings file: thresholds,
// interval parts, the window length, the line colour.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// A text that should have been a number and is not; the message is ready for the user.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Optional leading blanks, an optional sign and decimal digits, within the 32-bit range.
bool TryStrToInt(std::string_view text, int32_t& value);

// As TryStrToInt, but a text that is not an integer throws ConversionError with the message
// "'<text>' is not a valid integer value".
int32_t StrToInt(std::string_view text);

// The message above for a given text, any NUL in it shown as "?".
std::string NotAnIntegerMessage(std::string_view text);

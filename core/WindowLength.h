// The floating window's length field: a whole number of minutes above zero, in the units the
// chart's time window counts (one is 60.48 seconds).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// True, with the length, when `text` is a 32-bit integer above zero (leading blanks and a sign
// allowed, as in every integer field).
bool TryWindowLength(std::string_view text, int32_t& minutes);

// "The window length '<text>' must be a whole number of minutes above zero.", any NUL in the
// text shown as "?".
std::string WindowLengthMessage(std::string_view text);

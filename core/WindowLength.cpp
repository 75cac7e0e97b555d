// What the floating window's length may be, and the message for one it may not.
#include "core/WindowLength.h"

#include "base/IntegerText.h"
#include "base/QuotedText.h"

bool TryWindowLength(std::string_view text, int32_t& minutes) {
  int32_t value = 0;
  if (!TryStrToInt(text, value) || value <= 0) return false;
  minutes = value;
  return true;
}

std::string WindowLengthMessage(std::string_view text) {
  return "The window length " + Quoted(text) + " must be a whole number of minutes above zero.";
}

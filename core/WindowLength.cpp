// What the floating window's length may be, and the message for one it may not.
#include "core/WindowLength.h"

#include <algorithm>

#include "core/IntegerText.h"

bool TryWindowLength(std::string_view text, int32_t& minutes) {
  int32_t value = 0;
  if (!TryStrToInt(text, value) || value <= 0) return false;
  minutes = value;
  return true;
}

std::string WindowLengthMessage(std::string_view text) {
  // A NUL from a damaged settings file would cut the message short where it is shown.
  std::string quoted(text);
  std::replace(quoted.begin(), quoted.end(), '\0', '?');
  return "The window length '" + quoted + "' must be a whole number of minutes above zero.";
}

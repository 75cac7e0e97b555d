// A text the user typed or a file held, quoted in a message. Messages travel as C strings
// (an exception's what()), so a NUL from a damaged file would cut them short: it shows as "?".
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// "'<text>'", any NUL in the text shown as "?".
inline std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted += text;
  std::replace(quoted.begin() + 1, quoted.end(), '\0', '?');
  return quoted + "'";
}

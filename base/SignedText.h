// The start every number typed or read by the logger shares: blanks, then an optional sign.
#pragma once

#include <cstddef>
#include <string_view>

// Where the digits of a number in `text` begin: past leading blanks and an optional "+" or
// "-", which sets `negative`.
inline std::size_t SkipBlanksAndSign(std::string_view text, bool& negative) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  return i;
}

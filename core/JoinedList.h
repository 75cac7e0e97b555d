// Names listed the way a sentence lists them: "a", "a and b", "a, b and c".
#pragma once

#include <string>
#include <vector>

inline std::string JoinedList(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += (i + 1 == items.size()) ? " and " : ", ";
    text += items[i];
  }
  return text;
}

// Spans of time in words, from a moment to most of a year.
#include <gtest/gtest.h>

#include "chart/SpanText.h"

namespace {

// Checks SpanText against a table of lengths in seconds, each turned into the fraction of a day it
// takes.
constexpr double kSecond = 1.0 / 86400.0;

TEST(SpanText, ReadsAsAPersonSaysIt) {
  // From one day up the text stops at minutes, rounded: 86429 s stays "1 d", 86431 s gains a
  // minute. The sign is dropped.
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "0 s"},
      {0.4, "0 s"},
      {45, "45 s"},
      {59.6, "1 min"},
      {60, "1 min"},
      {750, "12 min 30 s"},
      {3600, "1 h"},
      {3603, "1 h 3 s"},
      {4200, "1 h 10 min"},
      {86399, "23 h 59 min 59 s"},
      {86400, "1 d"},
      {86400 + 29, "1 d"},
      {86400 + 31, "1 d 1 min"},
      {5 * 86400 + 19 * 3600 + 53 * 60 + 10, "5 d 19 h 53 min"},
      {6 * 86400 - 20, "6 d"},
      {300 * 86400, "300 d"},
      {-750, "12 min 30 s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SpanText(c.seconds * kSecond).toStdString(), c.text) << c.seconds << " s";
  }
}

}  // namespace

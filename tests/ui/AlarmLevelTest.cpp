// The alarm's decision without a window: the level a value reaches against the thresholds,
// which thresholds it reads to find it, and the display's look at each level.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "ui/AlarmLevel.h"
#include "ui/ColorBox.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const std::optional<AlarmLevel> kNoTemperature = std::nullopt;

std::string Name(std::optional<AlarmLevel> level) {
  if (!level) return "no temperature";
  switch (*level) {
    case AlarmLevel::High:
      return "high";
    case AlarmLevel::Low:
      return "low";
    case AlarmLevel::None:
      break;
  }
  return "none";
}

struct LevelCase {
  double value;
  bool on;
  int32_t high;
  int32_t low;
  std::optional<AlarmLevel> level;
  bool readsHigh;
  bool readsLow;
};

TEST(AlarmLevel, LevelOfEachValueAndTheThresholdsItReads) {
  const LevelCase cases[] = {
      // High 25, low 22: a value equal to a threshold raises the alarm.
      {25.0, true, 25, 22, AlarmLevel::High, true, false},
      {30.0, true, 25, 22, AlarmLevel::High, true, false},
      {24.9, true, 25, 22, AlarmLevel::None, true, true},
      {22.1, true, 25, 22, AlarmLevel::None, true, true},
      {22.0, true, 25, 22, AlarmLevel::Low, true, true},
      {21.5, true, 25, 22, AlarmLevel::Low, true, true},
      {-40.0, true, 25, 22, AlarmLevel::Low, true, true},
      {24.999999, true, 25, 22, AlarmLevel::None, true, true},
      {22.000001, true, 25, 22, AlarmLevel::None, true, true},
      {-5.0, true, -5, -10, AlarmLevel::High, true, false},
      {-10.0, true, -5, -10, AlarmLevel::Low, true, true},
      // Off: no level whatever the value, and the thresholds are not read.
      {25.0, false, 25, 22, AlarmLevel::None, false, false},
      {21.5, false, 25, 22, AlarmLevel::None, false, false},
      // Thresholds that overlap (high <= low): the high test comes first.
      {25.0, true, 20, 30, AlarmLevel::High, true, false},
      {15.0, true, 20, 30, AlarmLevel::Low, true, true},
      {20.0, true, 20, 20, AlarmLevel::High, true, false},
      {19.5, true, 20, 20, AlarmLevel::Low, true, true},
      // No temperature: neither raised nor cleared, nothing read, even with the alarm on.
      {kNaN, true, 25, 22, kNoTemperature, false, false},
      {kInf, true, 25, 22, kNoTemperature, false, false},
      {-kInf, true, 25, 22, kNoTemperature, false, false},
      {kNaN, false, 25, 22, kNoTemperature, false, false},
  };
  for (const LevelCase& c : cases) {
    int highReads = 0;
    int lowReads = 0;
    const std::optional<AlarmLevel> level = AlarmLevelOf(
        c.value, c.on,
        [&] {
          ++highReads;
          return c.high;
        },
        [&] {
          ++lowReads;
          return c.low;
        });
    const std::string row = std::to_string(c.value) + (c.on ? " on, " : " off, ") +
                            std::to_string(c.high) + "/" + std::to_string(c.low);
    EXPECT_EQ(Name(level), Name(c.level)) << row;
    EXPECT_EQ(highReads, c.readsHigh ? 1 : 0) << row << ": reads of the high threshold";
    EXPECT_EQ(lowReads, c.readsLow ? 1 : 0) << row << ": reads of the low threshold";
  }
}

TEST(AlarmLevel, LookOfEachLevel) {
  const struct {
    AlarmLevel level;
    int32_t background;
    int32_t text;
    bool shown;
  } cases[] = {
      {AlarmLevel::High, TColors::Red, TColors::White, true},
      {AlarmLevel::Low, TColors::Blue, TColors::White, true},
      {AlarmLevel::None, TColors::Silver, TColors::WindowText, false},
  };
  for (const auto& c : cases) {
    const AlarmLook look = AlarmLookOf(c.level);
    EXPECT_EQ(look.background, c.background) << Name(c.level);
    EXPECT_EQ(look.text, c.text) << Name(c.level);
    EXPECT_EQ(look.alarmShown, c.shown) << Name(c.level);
  }
  // The colours as users know them: red, blue and silver with red in the low byte.
  EXPECT_EQ(AlarmLookOf(AlarmLevel::High).background, 0x0000FF);
  EXPECT_EQ(AlarmLookOf(AlarmLevel::Low).background, 0xFF0000);
  EXPECT_EQ(AlarmLookOf(AlarmLevel::None).background, 0xC0C0C0);
}

}  // namespace

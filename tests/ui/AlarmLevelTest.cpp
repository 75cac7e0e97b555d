// The alarm's decision without a window: the level a value reaches against the thresholds,
// which thresholds it reads to find it, the threshold reached as the alarm's fields give it,
// and the display's look at each level.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "ui/AlarmDecision.h"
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

// Samples one after another through the alarm's own fields: the level and the threshold reached
// for each, a reading with no temperature deciding nothing, an alarm that is off reading no
// field, and a bad threshold counting with its last good value, reported once.
TEST(AlarmLevel, DecisionFromTheAlarmFieldsSampleBySample) {
  QCheckBox alarmOn;
  QLineEdit high(QStringLiteral("25"));
  QLineEdit low(QStringLiteral("22"));
  QStringList reported;
  AlarmDecision decision(&alarmOn, &high, &low,
                         [&](const QString& message) { reported << message; });
  const struct {
    bool on;
    const char* high;
    double value;
    std::optional<AlarmLevel> level;
    int32_t threshold;
    int reports;  // so far
  } steps[] = {
      {true, "25", 26.0, AlarmLevel::High, 25, 0},
      {true, "25", kNaN, kNoTemperature, 0, 0},
      {true, "25", 23.0, AlarmLevel::None, 0, 0},
      {true, "25", 22.0, AlarmLevel::Low, 22, 0},
      {true, "25", kInf, kNoTemperature, 0, 0},
      {false, "25", 30.0, AlarmLevel::None, 0, 0},
      {false, "x", 30.0, AlarmLevel::None, 0, 0},  // off: the bad text is not read
      {false, "x", kNaN, kNoTemperature, 0, 0},
      {true, "x", 30.0, AlarmLevel::High, 25, 1},  // the last good value, told once
      {true, "x", 24.0, AlarmLevel::None, 0, 1},
      {true, "30", 30.0, AlarmLevel::High, 30, 1},
  };
  for (const auto& step : steps) {
    alarmOn.setChecked(step.on);
    high.setText(QString::fromLatin1(step.high));
    const AlarmVerdict verdict = decision.Decide(step.value);
    const std::string row =
        std::to_string(step.value) + (step.on ? " on, high " : " off, high ") + step.high;
    EXPECT_EQ(Name(verdict.level), Name(step.level)) << row;
    EXPECT_EQ(verdict.threshold, step.threshold) << row;
    EXPECT_EQ(reported.size(), step.reports) << row;
  }
}

}  // namespace

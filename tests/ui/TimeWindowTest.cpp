// The time window's rules without a chart: which limits each sample sets, in which order, in
// the floating and the growing mode, with the clock going forward, standing still and set back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ui/TimeWindow.h"

namespace {

using End = TimeAxisStep::End;

constexpr DateTime T = 46367.5;  // the start of measuring
constexpr double kHour = 1.0 / 24;
constexpr double kNone = std::numeric_limits<double>::infinity();  // no sample yet
const std::optional<int32_t> kGrowing = std::nullopt;

std::string Describe(const std::vector<TimeAxisStep>& steps) {
  std::string out;
  for (const TimeAxisStep& step : steps) {
    out += step.end == End::Minimum ? " min " : " max ";
    out += std::to_string(step.value - T);
  }
  return out.empty() ? " nothing" : out;
}

bool SameSteps(const std::vector<TimeAxisStep>& actual, const std::vector<TimeAxisStep>& expected) {
  if (actual.size() != expected.size()) return false;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i].end != expected[i].end) return false;
    if (std::fabs(actual[i].value - expected[i].value) > 1e-9) return false;
  }
  return true;
}

TimeAxisStep Min(DateTime value) { return {End::Minimum, value}; }
TimeAxisStep Max(DateTime value) { return {End::Maximum, value}; }

void ExpectSteps(const std::vector<TimeAxisStep>& actual, const std::vector<TimeAxisStep>& expected,
                 const char* name) {
  EXPECT_TRUE(SameSteps(actual, expected))
      << name << ":" << Describe(actual) << " instead of" << Describe(expected);
}

// A floating window of 100 minutes is 0.07 day; one of 1 minute 0.0007 day.
TEST(TimeWindow, FloatingWindowSetsTheseLimitsInThisOrder) {
  const struct {
    TimeAxisLimits axis;
    DateTime now;
    int32_t minutes;
    std::vector<TimeAxisStep> steps;
    const char* name;
  } cases[] = {
      // Anchored where it began until it is full: only the maximum moves.
      {{T, T + 0.0001}, T + 0.00002, 100, {Max(T + 0.07)}, "first sample"},
      {{T, T + 0.0001}, T + 0.05, 100, {Max(T + 0.07)}, "past the first maximum, not full"},
      {{T, T + 0.07}, T + 0.0699, 100, {Max(T + 0.07)}, "just short of full"},
      {{T, T + 0.0001}, T + 0.00001, 10000, {Max(T + 7.0)}, "width far above the time elapsed"},
      {{T, T + 0.07}, T, 100, {Max(T + 0.07)}, "a sample at the window's start"},
      {{T, T + 0.07}, T + 0.02, 100, {Max(T + 0.07)}, "clock set back within the window"},
      // Then sliding with the newest sample at its right edge: the maximum first, as the new
      // minimum can lie above the old maximum.
      {{T, T + 0.07}, T + 0.08, 100, {Max(T + 0.08), Min(T + 0.01)}, "full: slides"},
      {{T, T + 0.07}, T + 0.5, 100, {Max(T + 0.5), Min(T + 0.43)}, "far past the maximum"},
      {{T, T + 0.0001}, T + 0.01, 1, {Max(T + 0.01), Min(T + 0.0093)}, "one minute"},
      // A clock set back before the window's start: the window goes back to it, the minimum
      // first, as the new maximum lies below the old minimum.
      {{T + 0.01, T + 0.08},
       T - kHour,
       100,
       {Min(T - kHour - 0.07), Max(T - kHour)},
       "clock set back before the window"},
      {{T + 0.01, T + 0.08},
       T + 0.00999,
       100,
       {Min(T + 0.00999 - 0.07), Max(T + 0.00999)},
       "clock set back just before the window"},
  };
  for (const auto& c : cases) {
    ExpectSteps(MoveTimeWindow(c.axis, c.now, c.minutes, T, kNone), c.steps, c.name);
  }
}

// A growing window from the start of measuring T; the maximum grows once Now reaches it.
TEST(TimeWindow, GrowingWindowSetsTheseLimitsInThisOrder) {
  const struct {
    TimeAxisLimits axis;
    DateTime now;
    DateTime earliest;  // the earliest sample so far
    std::vector<TimeAxisStep> steps;
    const char* name;
  } cases[] = {
      {{T, T + 0.0001}, T + 0.00002, kNone, {Min(T)}, "first sample"},
      {{T, T + 0.0001}, T + 0.00005, T + 0.00002, {Min(T)}, "before the maximum"},
      {{T, T + 0.0001},
       T + 0.0001,
       T + 0.00002,
       {Min(T), Max(T + 0.00025)},
       "exactly at the maximum: the samples fill two fifths of the axis"},
      {{T, T + 0.00025},
       T + 0.001,
       T + 0.00002,
       {Min(T), Max(T + 0.0025)},
       "a sample far past the maximum"},
      {{T, T + 0.01}, T + 0.002, T + 0.005, {Min(T)}, "clock set back within the axis"},
      // A clock set back before the start of measuring: the axis starts at that sample, and
      // keeps starting at the earliest one when the clock goes forward again.
      {{T, T + 0.01}, T - kHour, T + 0.001, {Min(T - kHour)}, "clock set back before the start"},
      {{T - kHour, T + 0.01},
       T + 0.02,
       T - kHour,
       {Min(T - kHour), Max(T + 0.02 + 1.5 * (0.02 + kHour))},
       "after a sample before the start"},
  };
  for (const auto& c : cases) {
    ExpectSteps(MoveTimeWindow(c.axis, c.now, std::nullopt, T, c.earliest), c.steps, c.name);
  }
}

// An axis that refuses crossing limits as the chart does.
struct RefusingAxis {
  TimeAxisLimits limits;
  bool refused = false;

  void Apply(const std::vector<TimeAxisStep>& steps) {
    for (const TimeAxisStep& step : steps) {
      const bool minimum = step.end == End::Minimum;
      if (minimum ? step.value > limits.maximum : step.value < limits.minimum) {
        refused = true;
      } else {
        (minimum ? limits.minimum : limits.maximum) = step.value;
      }
    }
  }
};

// Sample after sample, with the clock going forward, set back by an hour and forward again,
// the chart accepts every limit and the newest sample is always in view.
TEST(TimeWindow, ClockSetBackNeverLeavesTheNewestSampleOutOfView) {
  const DateTime times[] = {T + 0.00002,     T + 0.3 * kHour,     T + 0.08,
                            T - kHour,       T - kHour + 0.00003, T - 0.5 * kHour,
                            T + 0.5 * kHour, T + 3 * kHour,       T + 2 * kHour};
  for (const std::optional<int32_t> mode : {kGrowing, std::optional<int32_t>(100)}) {
    const std::string name = mode ? "floating" : "growing";
    RefusingAxis axis{{T, T + 0.0001}};
    DateTime earliest = kNone;
    for (const DateTime now : times) {
      if (!mode) earliest = std::min(earliest, now);
      axis.Apply(MoveTimeWindow(axis.limits, now, mode, T, earliest));
      EXPECT_FALSE(axis.refused) << name << " at " << (now - T) / kHour << " h";
      EXPECT_LE(axis.limits.minimum, now) << name << " at " << (now - T) / kHour << " h";
      EXPECT_GE(axis.limits.maximum, now) << name << " at " << (now - T) / kHour << " h";
      if (mode) {
        EXPECT_NEAR(axis.limits.maximum - axis.limits.minimum, 0.07, 1e-9)
            << "the floating window keeps its width";
      }
    }
    if (!mode) {
      EXPECT_NEAR(axis.limits.minimum, T - kHour, 1e-9) << "every sample since the start";
    }
  }
}

// The floating window slid back an hour with the clock; the user then switches to the growing
// window. Its first minimum lies above the floating window's end, and the chart takes it.
TEST(TimeWindow, GrowingAfterAFloatingWindowSlidBackKeepsMoving) {
  RefusingAxis axis{{T - kHour - 0.07, T - kHour}};
  DateTime earliest = kNone;
  for (const DateTime now : {T - kHour + 0.0001, T - kHour + 0.0002, T - kHour + 0.01}) {
    earliest = std::min(earliest, now);
    axis.Apply(MoveTimeWindow(axis.limits, now, kGrowing, T, earliest));
    EXPECT_FALSE(axis.refused) << (now - T) / kHour << " h";
    EXPECT_LE(axis.limits.minimum, now);
    EXPECT_GE(axis.limits.maximum, now);
  }
}

}  // namespace

// Where the chart's time axis goes as each sample arrives, as plain arithmetic on date-times so
// that its rules can be checked without a chart: a floating window of a fixed length, anchored
// where it began until it is full and then sliding with the newest sample at its right edge,
// or a window growing from the start of measuring.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/DateTime.h"

struct TimeAxisLimits {
  DateTime minimum = 0.0;
  DateTime maximum = 0.0;
};

// One limit to set on the axis. The chart refuses a minimum above its maximum and a maximum
// below its minimum, so the order in which the limits are set matters.
struct TimeAxisStep {
  enum class End { Minimum, Maximum };
  End end = End::Minimum;
  DateTime value = 0.0;
};

// The limits to set, in order, when a sample is taken at `now`; a limit not listed stays.
// `floatingMinutes`: the floating window's length, a whole number of minutes above zero as
// TryWindowLength accepts it, or none for the growing window. `measureStart` is the start of
// measuring and `earliest` the earliest sample time since then (infinity before the first).
// A clock set back never leaves `now` outside the new limits.
std::vector<TimeAxisStep> MoveTimeWindow(TimeAxisLimits axis, DateTime now,
                                         std::optional<int32_t> floatingMinutes,
                                         DateTime measureStart, DateTime earliest);

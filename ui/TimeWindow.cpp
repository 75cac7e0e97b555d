// The time window's rules in its floating and growing modes.
#include "ui/TimeWindow.h"

#include <algorithm>

namespace {

// One unit of the window-length field, in days: 60.48 seconds. Users' settings rely on it.
constexpr double kWindowUnit = 0.0007;
// After each growth the samples so far fill two fifths of the axis.
constexpr double kGrowth = 1.5;

using End = TimeAxisStep::End;

}  // namespace

std::vector<TimeAxisStep> MoveTimeWindow(TimeAxisLimits axis, DateTime now,
                                         std::optional<int32_t> floatingMinutes,
                                         DateTime measureStart, DateTime earliest) {
  if (floatingMinutes) {
    const double width = *floatingMinutes * kWindowUnit;
    if (now < axis.minimum) {
      // The clock was set back before the window's start: the window slides back to it, the
      // minimum first, as the new maximum lies below the old minimum.
      return {{End::Minimum, now - width}, {End::Maximum, now}};
    }
    if (width > now - axis.minimum) return {{End::Maximum, axis.minimum + width}};
    // The maximum first: the new minimum could lie above the old maximum.
    return {{End::Maximum, now}, {End::Minimum, now - width}};
  }
  // A clock set back can put samples before the start of measuring; the axis keeps them all.
  // The minimum is set first: measuring opened the axis with its maximum above the start.
  const DateTime minimum = std::min({measureStart, earliest, now});
  if (now < axis.maximum) return {{End::Minimum, minimum}};
  const DateTime maximum = now + (now - minimum) * kGrowth;
  // A floating window that slid back with the clock can end below the new minimum when the
  // user switches to the growing window: the maximum goes first then, or the chart would
  // refuse the minimum at every sample.
  if (minimum > axis.maximum) return {{End::Maximum, maximum}, {End::Minimum, minimum}};
  return {{End::Minimum, minimum}, {End::Maximum, maximum}};
}

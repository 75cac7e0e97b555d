// The lowest and highest temperature among points, kept as the points come, so that the
// value axis is fitted at the same cost whatever the number of points.
#pragma once

#include <algorithm>
#include <cmath>

struct ValueRange {
  bool any = false;
  double lowest = 0.0;
  double highest = 0.0;

  // A value that is not finite is no temperature and counts for nothing.
  void Take(double value) {
    if (!std::isfinite(value)) return;
    lowest = any ? std::min(lowest, value) : value;
    highest = any ? std::max(highest, value) : value;
    any = true;
  }
  void Take(const ValueRange& other) {
    if (!other.any) return;
    Take(other.lowest);
    Take(other.highest);
  }
};

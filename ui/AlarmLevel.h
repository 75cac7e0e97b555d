// The alarm's decision for one sample, apart from the fields it is read from: which threshold
// the value has reached, and so the display's colours and whether "ALARM" shows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/AlarmLevel.h"

// High at or above the high threshold, else low at or below the low one; the high test comes
// first, so with thresholds that overlap a value meeting both is high. None while the alarm is
// off. A threshold is read only when its test is reached: reading a field that holds no whole
// number tells the user so, and an alarm that is off reads neither. A value that is no
// temperature (IsTemperature) gives no level at all: the alarm stays as the last temperature
// set it.
std::optional<AlarmLevel> AlarmLevelOf(double value, bool alarmOn,
                                       const std::function<int32_t()>& high,
                                       const std::function<int32_t()>& low);

// The display's look at a level, its colours 32-bit values with red in the low byte: white on
// red when high, white on blue when low, the window's text colour on silver otherwise.
struct AlarmLook {
  int32_t background = 0;
  int32_t text = 0;
  bool alarmShown = false;  // the "ALARM" label
};

AlarmLook AlarmLookOf(AlarmLevel level);

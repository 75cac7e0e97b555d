// One sample of the cycle as the window hands it out, the same object to each of its receivers
// (the display and chart, the alarm's watch, the publisher), so that none of them works the
// alarm out again or asks another for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/DateTime.h"
#include "core/AlarmLevel.h"

struct PresentedSample {
  std::string reading;  // as the meter sent it and the log keeps it, e.g. "+0023.4"
  double value = 0.0;   // what it stands for; not a temperature (NaN) when it did not convert
  DateTime time = 0.0;  // when it was taken, local time as in the log
  int32_t count = 0;    // the record's number in the log
  // The alarm's level for this reading. None for a reading that holds no temperature: the
  // alarm stays as the last temperature set it.
  std::optional<AlarmLevel> alarm;
  // The threshold reached when the level is high or low, for the alarm's events; 0 otherwise.
  int32_t threshold = 0;
  // The reading is old: the meter has not answered since. A sample just taken is live.
  bool stale = false;
};

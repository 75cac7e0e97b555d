// One logged sample as it leaves the program for a broker: what the log holds of it, with the
// alarm's state as the window showed it and the meter's model.
#pragma once

#include <cstdint>
#include <string>

#include "base/DateTime.h"
#include "core/AlarmLevel.h"

struct PublishedReading {
  DateTime time = 0.0;  // local time, as in the log
  int32_t count = 0;    // the record's number in the log
  std::string reading;  // as the meter sent it and the log keeps it, e.g. "+0023.4"
  double value = 0.0;   // what it stands for; not a temperature (NaN) when it did not convert
  AlarmLevel alarm = AlarmLevel::None;
  std::string model;  // the identified model, e.g. "P-310"
};

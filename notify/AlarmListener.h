// What the window tells of the alarm and the meter, as it shows them: the one seam between the
// window and the alarm's notifications.
#pragma once

#include <cstdint>
#include <string>

#include "base/DateTime.h"
#include "notify/AlarmEvents.h"

class AlarmListener {
 public:
  virtual ~AlarmListener() = default;
  // Each sample shown with a temperature: the alarm's state for it and, when high or low, the
  // threshold reached.
  virtual void AlarmSample(AlarmLevel state, double reading, int32_t threshold, DateTime time) = 0;
  // The meter has not answered since `since`.
  virtual void MeterSilent(DateTime since) = 0;
  // The meter's device at `port` has gone; no answer since `since`.
  virtual void MeterGone(const std::string& port, DateTime since) = 0;
  // The device is there again.
  virtual void MeterReturned() = 0;
  // A reading has come at `time`.
  virtual void MeterAnswered(DateTime time) = 0;
  // The measurement is on hold (true) or goes on (false): a meter asked nothing is not silent.
  virtual void MeasuringHeld(bool held) = 0;
};

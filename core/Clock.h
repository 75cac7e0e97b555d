// The one seam through which the scan and the acquisition cycle read the clock and wait,
// so tests can drive hundreds of attempts and cycles without real waiting.
#pragma once

#include "core/DateTime.h"

class Clock {
 public:
  virtual ~Clock() = default;
  // Today's date plus the current time of day, from one reading of the clock.
  virtual DateTime Now() = 0;
  // Waits the given number of milliseconds (nothing for zero or less).
  virtual void Sleep(int milliseconds) = 0;
};

// The real clock: the system's local time and a plain sleep of the calling thread.
class SystemClock : public Clock {
 public:
  DateTime Now() override;
  void Sleep(int milliseconds) override;
};

// The one seam through which the scan and the acquisition cycle read the clock and wait,
// so tests can drive hundreds of attempts and cycles without real waiting.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

#include "base/DateTime.h"

class Clock {
 public:
  virtual ~Clock() = default;
  // Today's date plus the current time of day, from one reading of the clock.
  virtual DateTime Now() = 0;
  // Waits the given number of milliseconds (nothing for zero or less).
  virtual void Sleep(int milliseconds) = 0;
  // Waits like Sleep, but ends early once `wake` holds; `wake` is checked, with `lock` held,
  // whenever `cv` is notified. The worker's waits use this so that a hold or an exit need
  // not sit out a long interval.
  virtual void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                         int milliseconds, const std::function<bool()>& wake) = 0;
};

// The real clock: the system's local time and plain waits of the calling thread.
class SystemClock : public Clock {
 public:
  DateTime Now() override;
  void Sleep(int milliseconds) override;
  void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, int milliseconds,
                 const std::function<bool()>& wake) override;
};

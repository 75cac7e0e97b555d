// A clock for tests: its time moves only when someone waits on it or sets it. A wait may
// also take a small share of real time (realShare), enough for a simulated meter on a
// pseudo-terminal to answer, while hundreds of waits still pass in moments.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Clock.h"

class FakeClock : public Clock {
 public:
  explicit FakeClock(DateTime start = 46367.5, double realShare = 0.0)  // 2026-12-11 12:00
      : now_(start), realShare_(realShare) {}

  DateTime Now() override { return now_; }

  void Sleep(int milliseconds) override {
    Record(milliseconds);
    if (realShare_ > 0) std::this_thread::sleep_for(RealPart(milliseconds));
  }

  void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, int milliseconds,
                 const std::function<bool()>& wake) override {
    Record(milliseconds);
    cv.wait_for(lock, RealPart(milliseconds), wake);
  }

  void Set(DateTime value) { now_ = value; }
  void AdvanceSeconds(double seconds) { now_ = now_ + seconds / 86400.0; }
  std::vector<int> Sleeps() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return sleeps_;
  }

 private:
  void Record(int milliseconds) {
    std::lock_guard<std::mutex> guard(mutex_);
    sleeps_.push_back(milliseconds);
    if (milliseconds > 0) now_ = now_ + milliseconds / 86400000.0;
  }
  std::chrono::microseconds RealPart(int milliseconds) const {
    return std::chrono::microseconds(
        milliseconds > 0 ? static_cast<long>(milliseconds * 1000.0 * realShare_) : 0);
  }

  std::atomic<DateTime> now_;
  double realShare_;
  mutable std::mutex mutex_;
  std::vector<int> sleeps_;
};

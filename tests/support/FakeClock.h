// A clock for tests: time stands still until someone sleeps or sets it.
#pragma once

#include <atomic>
#include <vector>

#include "core/Clock.h"

class FakeClock : public Clock {
 public:
  explicit FakeClock(DateTime start = 46367.5) : now_(start) {}  // 2026-12-11 12:00

  DateTime Now() override { return now_; }
  void Sleep(int milliseconds) override {
    sleeps_.push_back(milliseconds);
    if (milliseconds > 0) now_ = now_ + milliseconds / 86400000.0;
  }

  void Set(DateTime value) { now_ = value; }
  void AdvanceSeconds(double seconds) { now_ = now_ + seconds / 86400.0; }
  const std::vector<int>& Sleeps() const { return sleeps_; }

 private:
  std::atomic<DateTime> now_;
  std::vector<int> sleeps_;
};

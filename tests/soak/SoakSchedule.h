// When the soak does what: the alarm's thresholds in turn, and the faults, placed within each
// stretch of 100,000 readings (or the whole run, when shorter) so that a short soak meets
// every one of them once and a long one meets them again and again.
#pragma once

#include <algorithm>
#include <cstdint>

struct AlarmThresholds {
  int high;
  int low;
};

class SoakSchedule {
 public:
  explicit SoakSchedule(int64_t readings)
      : readings_(readings), stretch_(std::clamp<int64_t>(readings, 10, 100000)) {}

  int64_t Readings() const { return readings_; }
  // The broker is stopped and started again every 20,000 readings, half-way between.
  static constexpr int64_t kBrokerEvery = 20000;
  static constexpr int64_t kBrokerFirst = 10000;

  // Each tenth of a stretch has its thresholds; the first raises the alarm at once, so the
  // events file is there from the start. The simulator's temperature swings between
  // 18.5 and 24.5 degrees: some pairs hold it high, low or between throughout, so that their
  // changes cross the thresholds at known readings, and one lies inside its swing, so that the
  // temperature itself crosses them.
  int64_t ThresholdSlot(int64_t presented) const { return presented / Tenth(); }
  static AlarmThresholds ThresholdsOf(int64_t slot) {
    static constexpr AlarmThresholds kTurns[10] = {{15, 10}, {30, 10}, {30, 28}, {23, 20},
                                                   {15, 10}, {30, 28}, {23, 20}, {30, 10},
                                                   {15, 10}, {30, 10}};
    return kTurns[slot % 10];
  }

  // Where in each stretch the meter falls silent, vanishes, and the log's disk fills up (in a
  // tenth whose thresholds hold still: an event line meant for a full disk would be lost).
  int64_t SilenceAt(int64_t k) const { return k * stretch_ + stretch_ / 4; }
  int64_t VanishAt(int64_t k) const { return k * stretch_ + stretch_ * 55 / 100; }
  int64_t DiskFullAt(int64_t k) const { return k * stretch_ + stretch_ * 3 / 4; }
  // The clock is set back an hour once.
  int64_t ClockBackAt() const { return readings_ * 35 / 100; }

 private:
  int64_t Tenth() const { return std::max<int64_t>(stretch_ / 10, 1); }

  int64_t readings_;
  int64_t stretch_;
};

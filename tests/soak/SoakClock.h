// The soak's clock: as fast as the cycles allow. Its time moves by each wait's length, as a
// fake clock's does, but a wait of the worker for its meter's reply lasts in real time just
// until the reply is on the line, so a month of readings passes in as many minutes as the
// pseudo-terminal and the program allow. It keeps nothing per cycle: the cycle's own cost
// (the worker's processor time from one reply to the next query: reading, logging, handing
// over, asking again) goes into a histogram of fixed size.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/Clock.h"

// The cycle's own cost in microseconds, one bucket a microsecond up to kMostMicros, where
// everything longer is counted too. Fixed in size, so a million cycles add nothing.
class CostHistogram {
 public:
  static constexpr int kMostMicros = 20000;

  void Add(int64_t micros);
  uint64_t Count() const { return count_; }
  // The cost below which `share` of the cycles stayed, in microseconds; 0 while empty.
  int Percentile(double share) const;
  int Median() const { return Percentile(0.5); }
  void Clear();

 private:
  std::array<uint64_t, kMostMicros + 1> buckets_{};
  uint64_t count_ = 0;
};

class SoakClock : public Clock {
 public:
  // `replyBytes`: the length of the meter's reply, so that a wait ends once all of it is there.
  explicit SoakClock(DateTime start, int replyBytes);

  DateTime Now() override { return now_.load(); }
  void Sleep(int milliseconds) override;
  void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, int milliseconds,
                 const std::function<bool()>& wake) override;

  // While the meter is meant to be silent or gone, a reply wait lasts a few real milliseconds
  // rather than the patient wait of a meter that answers.
  void ExpectSilence(bool silent) { quiet_ = silent; }
  // The clock set back, as a person or a time service might.
  void SetBack(double seconds);
  // The samples the window has presented so far. The worker does not run further ahead of the
  // window than a meter at its fastest would let it: a backlog of thousands would be the
  // soak's speed, not the program, keeping the window busy.
  void Presented(int64_t count) { presented_ = count; }

  // The replies waited for so far (the worker's cycles with the port open).
  uint64_t Cycles() const { return cycles_.load(); }
  // The cycle costs since the last call, and a fresh histogram from now on.
  CostHistogram TakeCosts();

 private:
  void Advance(int milliseconds);
  void AwaitReply(int port, int timeoutMs);
  void AwaitWindow();

  std::atomic<DateTime> now_;
  const int replyBytes_;
  std::atomic<bool> quiet_{false};
  std::atomic<uint64_t> cycles_{0};
  std::atomic<int64_t> presented_{0};
  int64_t lastReplyNs_ = 0;  // the worker's own: its processor time when its last reply came
  std::mutex costsMutex_;
  CostHistogram costs_;
};

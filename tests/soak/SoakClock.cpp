// The soak's clock, see SoakClock.h.
#include "tests/soak/SoakClock.h"

#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <ctime>

#include "core/LoggerState.h"

namespace {

using Steady = std::chrono::steady_clock;

// A meter that answers does so within a millisecond or two; this much is room for a loaded
// machine. A reply later than this would be read with the next one, and the soak would say so.
constexpr int kPatientMs = 3000;
// A silent meter's cycle, and the cycle of a port that is gone, in real time: short, and
// still not a tight loop.
constexpr int kQuietMs = 10;
// The samples the worker may be ahead of the window.
constexpr int64_t kMostAhead = 100;
// The scan's waits pass in a tenth of their time: enough for the simulator to answer.
constexpr double kScanShare = 0.1;

// The calling thread's processor time: what the worker's cycle costs, whatever else the
// machine is busy with.
int64_t ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

}  // namespace

void CostHistogram::Add(int64_t micros) {
  ++buckets_[static_cast<std::size_t>(std::clamp<int64_t>(micros, 0, kMostMicros))];
  ++count_;
}

int CostHistogram::Percentile(double share) const {
  uint64_t seen = 0;
  for (std::size_t i = 0; i < buckets_.size(); ++i) {
    seen += buckets_[i];
    if (count_ > 0 && static_cast<double>(seen) >= share * static_cast<double>(count_)) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

void CostHistogram::Clear() {
  buckets_.fill(0);
  count_ = 0;
}

SoakClock::SoakClock(DateTime start, int replyBytes) : now_(start), replyBytes_(replyBytes) {}

void SoakClock::Advance(int milliseconds) {
  if (milliseconds <= 0) return;
  DateTime now = now_.load();
  while (!now_.compare_exchange_weak(now, now + milliseconds / 86400000.0)) {
  }
}

void SoakClock::SetBack(double seconds) {
  DateTime now = now_.load();
  while (!now_.compare_exchange_weak(now, now - seconds / 86400.0)) {
  }
}

void SoakClock::Sleep(int milliseconds) {
  Advance(milliseconds);
  if (milliseconds > 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(
        static_cast<int64_t>(milliseconds * 1000.0 * kScanShare)));
  }
}

void SoakClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                          int milliseconds, const std::function<bool()>& wake) {
  if (milliseconds <= 0) return;
  Advance(milliseconds);
  // The soak's interval leaves no pause between cycles, so a wait with the port open is the
  // wait for the meter's reply. The port is the worker's while it measures, and this is the
  // worker's thread.
  const int port = LoggerState.PortHandle;
  if (port <= 0) {
    cv.wait_for(lock, std::chrono::milliseconds(kQuietMs), wake);
    return;
  }
  const int64_t start = ThreadCpuNs();
  if (lastReplyNs_ != 0) {
    std::lock_guard guard(costsMutex_);
    costs_.Add((start - lastReplyNs_) / 1000);
  }
  ++cycles_;
  // A hold or a stop is seen once the reply is in, within a cycle.
  lock.unlock();
  AwaitWindow();
  AwaitReply(port, quiet_ ? kQuietMs : kPatientMs);
  lock.lock();
  lastReplyNs_ = ThreadCpuNs();
}

void SoakClock::AwaitReply(int port, int timeoutMs) {
  pollfd ready{port, POLLIN, 0};
  if (poll(&ready, 1, timeoutMs) <= 0 || (ready.revents & POLLIN) == 0) return;
  // The simulator writes a reply at once, but the terminal may pass it on in pieces.
  const auto end = Steady::now() + std::chrono::milliseconds(50);
  int waiting = 0;
  while (ioctl(port, FIONREAD, &waiting) == 0 && waiting < replyBytes_ && Steady::now() < end) {
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

void SoakClock::AwaitWindow() {
  const auto end = Steady::now() + std::chrono::milliseconds(kPatientMs);
  while (LoggerState.SampleCount - presented_.load() > kMostAhead && Steady::now() < end) {
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

CostHistogram SoakClock::TakeCosts() {
  std::lock_guard guard(costsMutex_);
  CostHistogram taken = costs_;
  costs_.Clear();
  return taken;
}

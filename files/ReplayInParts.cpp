// A long log's records read on two threads and handed on in order.
#include "files/ReplayInParts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "files/PosixFile.h"

namespace {

// Below this many bytes of records the thread is not worth starting.
constexpr std::uint64_t kPartsFrom = 8 << 20;
constexpr std::uint64_t kPartBytes = kReplayPartBytes;
// At most this many parts are read ahead of the one being handed on.
constexpr std::size_t kSlots = 4;
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

// The records of one part, read away from the sink: times of day rather than points, since the
// days they fall on depend on the parts before.
struct Part {
  std::vector<double> times;
  std::vector<double> values;
  std::vector<std::pair<std::size_t, std::string>> gaps;  // index in the part, text as logged
  Stretch stretch;
};

// Where the first line starting at or after `from`, and before `to`, begins; nothing when none
// does (a line that started before runs on past `to`). `from` is after the first record's start.
std::optional<std::uint64_t> FirstLineStart(int fd, std::uint64_t from, std::uint64_t to,
                                            int& error) {
  char buffer[16 * 1024];
  // A line starts where the byte before it is a line end.
  for (std::uint64_t at = from - 1; at < to - 1;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, to - 1 - at));
    std::size_t got = 0;
    error = ReadSomeAt(fd, buffer, want, static_cast<off_t>(at), got);
    if (error != 0 || got == 0) return std::nullopt;
    if (const void* lf = std::memchr(buffer, '\n', got)) {
      return at + static_cast<std::uint64_t>(static_cast<const char*>(lf) - buffer) + 1;
    }
    at += got;
  }
  return std::nullopt;
}

// Reads the part that owns the lines starting from `from` up to `to` (the last part: to the end).
Part ReadPart(int fd, const std::string& name, std::uint64_t first, std::uint64_t from,
              std::uint64_t to) {
  Part part;
  std::uint64_t start = from;
  if (from != first) {
    int error = 0;
    const std::optional<std::uint64_t> found = FirstLineStart(fd, from, to, error);
    if (!found) {
      if (error != 0) {
        part.stretch.records = 1;
        part.stretch.error = MakeLogFileError("read the log", name, error).what();
      }
      return part;
    }
    start = *found;
  }
  const std::size_t expected = static_cast<std::size_t>(std::min<std::uint64_t>(kPartBytes, to - start) / 19 + 1);
  part.times.reserve(expected);
  part.values.reserve(expected);
  static const ReplayProgress kNoProgress;
  LogLines lines(fd, static_cast<off_t>(start), 0, kNoProgress);
  ReadRecords(lines, name, to == kNoLimit ? kNoLimit : to - start, part.stretch,
              [&part](const RecordPoint& p) {
                if (!p.gapText.empty()) part.gaps.emplace_back(part.times.size(), p.gapText);
                part.times.push_back(p.time);
                part.values.push_back(p.value);
              });
  return part;
}

// The parts, claimed in turn by the two threads, and the ones read waiting for their turn.
class PartQueue {
 public:
  PartQueue(int fd, const std::string& name, const PartsPlan& plan)
      : fd_(fd), name_(name), first_(static_cast<std::uint64_t>(plan.first)),
        count_(static_cast<std::size_t>((plan.size - first_ + kPartBytes - 1) / kPartBytes)) {}

  std::size_t Count() const { return count_; }
  // Where part `index` ends, as far as the progress can tell.
  std::uint64_t EndOf(std::size_t index) const { return first_ + (index + 1) * kPartBytes; }

  // The worker's loop: reads parts until none is left or Stop().
  void Work() {
    try {
      std::unique_lock lock(mutex_);
      for (;;) {
        changed_.wait(lock, [this] { return stopped_ || next_ >= count_ || CanClaim(); });
        if (stopped_ || next_ >= count_) return;
        ReadNext(lock);
      }
    } catch (...) {
      const std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
      stopped_ = true;
      changed_.notify_all();
    }
  }

  // The next part in the file's order, read here while it is not read elsewhere.
  Part Take() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (failure_) std::rethrow_exception(failure_);
      Slot& slot = slots_[taken_ % kSlots];
      if (slot.index == taken_ && slot.part) {
        Part part = std::move(*slot.part);
        slot.part.reset();
        slot.index = kNone;
        ++taken_;
        changed_.notify_all();
        return part;
      }
      if (next_ < count_ && CanClaim()) {
        ReadNext(lock);
      } else {
        changed_.wait(lock);
      }
    }
  }

  void Stop() {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  struct Slot {
    std::size_t index = kNone;
    std::optional<Part> part;
  };

  bool CanClaim() const { return next_ < taken_ + kSlots; }

  // Claims the next part and reads it with the lock released.
  void ReadNext(std::unique_lock<std::mutex>& lock) {
    const std::size_t index = next_++;
    slots_[index % kSlots].index = index;
    lock.unlock();
    const std::uint64_t from = first_ + index * kPartBytes;
    const std::uint64_t to = index + 1 == count_ ? kNoLimit : from + kPartBytes;
    Part part = ReadPart(fd_, name_, first_, from, to);
    lock.lock();
    slots_[index % kSlots].part = std::move(part);
    changed_.notify_all();
  }

  const int fd_;
  const std::string& name_;
  const std::uint64_t first_;
  const std::size_t count_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::array<Slot, kSlots> slots_;
  std::size_t next_ = 0;   // the next part to claim
  std::size_t taken_ = 0;  // the parts handed on
  bool stopped_ = false;
  std::exception_ptr failure_;
};

// Stops and joins the worker however the replay ends.
class Worker {
 public:
  explicit Worker(PartQueue& queue) : queue_(queue), thread_([&queue] { queue.Work(); }) {}
  ~Worker() {
    queue_.Stop();
    thread_.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

 private:
  PartQueue& queue_;
  std::thread thread_;
};

}  // namespace

bool WorthReadingInParts(int fd, const PartsPlan& plan) {
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const auto first = static_cast<std::uint64_t>(plan.first);
  return plan.first > 0 && plan.size > first && plan.size - first >= kPartsFrom &&
         std::thread::hardware_concurrency() > 1;
}

bool ReplayInParts(int fd, const std::string& name, const PartsPlan& plan, PointMerge& merge,
                   ReplayResult& result, const ReplayProgress& progress) {
  PartQueue queue(fd, name, plan);
  Worker worker(queue);
  for (std::size_t index = 0; index < queue.Count(); ++index) {
    const Part part = queue.Take();
    merge.TakeMany(part.times, part.values, part.gaps);
    if (!Conclude(part.stretch, result)) return true;
    if (progress && !progress(std::min(queue.EndOf(index), plan.size), plan.size)) return false;
  }
  return true;
}

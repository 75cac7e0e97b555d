// The seal's check off the window's thread.
#include "core/SealCheckThread.h"

#include <poll.h>

#include <cerrno>
#include <exception>
#include <utility>

#include "seal/SealVerifier.h"

namespace {

// A check that fails outright (no memory left) leaves the log shown as unsealed, and says why
// to whoever reads the finding's message.
SealCheck CheckedOrSaid(const SealCheckThread::Check& check, const std::string& logPath) {
  try {
    return check(logPath);
  } catch (const std::exception& error) {
    SealCheck failed;
    failed.message = "The seal of " + logPath + " could not be checked: " + error.what();
    return failed;
  }
}

}  // namespace

SealCheckThread::SealCheckThread(Check check) : check_(std::move(check)) {
  if (!check_) {
    check_ = [](const std::string& logPath) { return VerifySeal(logPath, std::nullopt); };
  }
}

SealCheckThread::~SealCheckThread() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  work_.Wake();
  if (thread_.joinable()) thread_.join();
}

void SealCheckThread::Start(const std::string& logPath) {
  {
    const std::lock_guard lock(mutex_);
    found_.reset();
    wanted_ = ++started_;
    next_ = logPath;
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  work_.Wake();
}

void SealCheckThread::Drop() {
  const std::lock_guard lock(mutex_);
  wanted_ = 0;
  next_.reset();
  found_.reset();
}

bool SealCheckThread::Checking() const {
  const std::lock_guard lock(mutex_);
  return wanted_ != 0;
}

std::optional<SealFinding> SealCheckThread::Take() {
  done_.Drain();
  const std::lock_guard lock(mutex_);
  std::optional<SealFinding> finding = std::move(found_);
  found_.reset();
  if (finding) wanted_ = 0;
  return finding;
}

void SealCheckThread::Run() {
  pollfd work{work_.Fd(), POLLIN, 0};
  for (;;) {
    // Drained before looking, so that a Start after the look wakes the poll below.
    work_.Drain();
    std::string logPath;
    uint64_t number = 0;
    {
      const std::lock_guard lock(mutex_);
      if (stop_) return;
      if (next_) {
        logPath = std::move(*next_);
        next_.reset();
        number = wanted_;
      }
    }
    if (number == 0) {
      while (poll(&work, 1, -1) < 0 && errno == EINTR) {
      }
      continue;
    }
    SealFinding finding{logPath, CheckedOrSaid(check_, logPath)};
    bool wanted = false;
    {
      const std::lock_guard lock(mutex_);
      // Another log is shown by now, or none: this finding is not its.
      wanted = number == wanted_;
      if (wanted) found_ = std::move(finding);
    }
    if (wanted) done_.Wake();
  }
}

// Checks the seal of the log the window shows, on a thread of its own: a long log takes about
// a second to check, which the window must not spend. One check is wanted at a time, the last
// one asked for; a check asked for before it, or dropped, hands nothing out, so that its
// finding never lands on another log. The finding is handed over under a mutex and announced
// on a WakeChannel the window watches.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/WakeChannel.h"
#include "seal/SealCheck.h"

struct SealFinding {
  std::string logPath;
  SealCheck check;
};

class SealCheckThread {
 public:
  using Check = std::function<SealCheck(const std::string& logPath)>;

  // `check` runs on the thread; by default the seal is checked against the key written in it,
  // as the window has no key of the user's to give.
  explicit SealCheckThread(Check check = {});
  // Waits for a check under way to end: its thread reads the log.
  ~SealCheckThread();
  SealCheckThread(const SealCheckThread&) = delete;
  SealCheckThread& operator=(const SealCheckThread&) = delete;

  // Checks `logPath` once the check under way (if any) has ended; only this check's finding
  // is handed out from now on.
  void Start(const std::string& logPath);
  // No finding is handed out until the next Start.
  void Drop();
  // Started, and its finding neither taken nor dropped: a finding that waits to be taken is
  // still news to the window.
  bool Checking() const;

  // Readable once a finding waits.
  int WakeFd() const { return done_.Fd(); }
  // The finding of the check started last, once, when it is there.
  std::optional<SealFinding> Take();

 private:
  void Run();

  Check check_;
  WakeChannel work_{"seal check's work"};
  WakeChannel done_{"seal check's"};
  mutable std::mutex mutex_;
  // Under mutex_: the log to check next, the number of the check wanted (0: none), the
  // finding of that check, and the end of the thread.
  std::optional<std::string> next_;
  uint64_t wanted_ = 0;
  uint64_t started_ = 0;
  std::optional<SealFinding> found_;
  bool stop_ = false;
  // Started with the first check: a window that opens no log needs no thread.
  std::thread thread_;
};

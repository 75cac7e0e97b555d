// The wake-up beneath every hand-over between our threads: an eventfd that one thread signals
// and another waits on, with poll() or a QSocketNotifier. What is handed over lives beside it
// under a mutex; the channel only says "look".
#pragma once

class WakeChannel {
 public:
  // `owner` names it in the error thrown when the system has no descriptor left for it.
  explicit WakeChannel(const char* owner);
  ~WakeChannel();
  WakeChannel(const WakeChannel&) = delete;
  WakeChannel& operator=(const WakeChannel&) = delete;

  // Readable from the first Wake until the next Drain.
  int Fd() const { return fd_; }
  // Never blocks.
  void Wake();
  void Drain();

 private:
  int fd_;
};

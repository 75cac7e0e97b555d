// SIGTERM (a service manager stopping us), SIGINT (Ctrl-C in a terminal) and SIGHUP (the
// terminal closed, a logout) end the program as its Close command does, rather than killing it
// mid-cycle: the handler only wakes the event loop, which then calls `end` once, on the window's
// thread.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

class EndingSignals : public QObject {
 public:
  explicit EndingSignals(std::function<void()> end);
  ~EndingSignals() override;  // the signals' default handling comes back
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

 private:
  void Arrived();

  int fds_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
  std::function<void()> end_;
  bool ending_ = false;
};

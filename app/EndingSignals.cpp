// A signal handler that writes one byte to a pipe the event loop watches: all a handler may
// safely do.
#include "app/EndingSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <utility>

namespace {

// Global because a handler gets no pointer to the object; -1 makes it write nothing.
std::atomic<int> wakeFd{-1};

void Handler(int /*signal*/) {
  // The write may change errno under the interrupted code.
  const int saved = errno;
  const char byte = 1;
  if (const int fd = wakeFd.load(); fd >= 0) (void)!::write(fd, &byte, 1);
  errno = saved;
}

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

EndingSignals::EndingSignals(std::function<void()> end) : end_(std::move(end)) {
  // Non-blocking at both ends: a full pipe cannot stall the handler, and the read loop in Arrived
  // stops once the pipe is empty.
  if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("Cannot watch for the signals that end the program.");
  }
  wakeFd = fds_[1];
  notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Arrived(); });
  struct sigaction action {};
  action.sa_handler = Handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int sig : kSignals) ::sigaction(sig, &action, nullptr);
}

EndingSignals::~EndingSignals() {
  // Default handling returns before the pipe closes, so no later signal writes to a closed
  // descriptor.
  for (const int sig : kSignals) std::signal(sig, SIG_DFL);
  wakeFd = -1;
  delete notifier_;
  ::close(fds_[0]);
  ::close(fds_[1]);
}

void EndingSignals::Arrived() {
  char bytes[16];
  while (::read(fds_[0], bytes, sizeof bytes) > 0) {
  }
  if (ending_) return;
  // Set before the call, so a signal handled while end_ runs does not start it again.
  ending_ = true;
  end_();
}

// The worker-to-window queue, with an eventfd that wakes the window's event loop.
#include "core/CycleMailbox.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

CycleMailbox::CycleMailbox() : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (wakeFd_ < 0) throw std::runtime_error("Cannot create the worker's event channel.");
}

CycleMailbox::~CycleMailbox() { close(wakeFd_); }

void CycleMailbox::Post(CycleEvent event) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    events_.push_back(std::move(event));
  }
  const uint64_t one = 1;
  // Only fails when the counter would overflow, and then the window is woken anyway.
  while (write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

std::optional<CycleEvent> CycleMailbox::Take() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (events_.empty()) return std::nullopt;
  CycleEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

void CycleMailbox::Acknowledge() {
  uint64_t count = 0;
  while (read(wakeFd_, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

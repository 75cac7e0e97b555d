// An eventfd as a wake-up between threads.
#include "core/WakeChannel.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <string>

WakeChannel::WakeChannel(const char* owner) : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (fd_ < 0)
    throw std::runtime_error(std::string("Cannot create the ") + owner + " event channel.");
}

WakeChannel::~WakeChannel() { close(fd_); }

void WakeChannel::Wake() {
  const uint64_t one = 1;
  // Only fails when the counter would overflow, and then the channel is readable anyway.
  while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void WakeChannel::Drain() {
  uint64_t count = 0;
  while (read(fd_, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

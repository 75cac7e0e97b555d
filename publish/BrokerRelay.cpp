// The relay between libmosquitto and the broker's socket.
#include "publish/BrokerRelay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Held at most, each way, between the library and the broker: the library writes little, and
// the broker's bytes are bounded by the allowance anyway.
constexpr std::size_t kMostHeld = 64 * 1024;

bool Later(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }
// The broker has closed or reset the connection: an end the library is shown, not an error.
bool Gone(int error) { return error == ECONNRESET || error == EPIPE; }

}  // namespace

BrokerRelay::~BrokerRelay() {
  if (broker_ >= 0) close(broker_);
  if (ours_ >= 0) close(ours_);
}

std::string BrokerRelay::Insert(int librarySocket) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) {
    return strerror(errno);
  }
  broker_ = fcntl(librarySocket, F_DUPFD_CLOEXEC, 0);
  // The library knows its socket by number: the pair's end takes that number over.
  if (broker_ < 0 || dup3(pair[0], librarySocket, O_CLOEXEC) < 0) {
    const int error = errno;
    close(pair[0]);
    close(pair[1]);
    return strerror(error);
  }
  close(pair[0]);
  ours_ = pair[1];
  return {};
}

short BrokerRelay::BrokerEvents() const {
  short events = 0;
  if (!brokerClosed_ && toLibrary_.size() < kMostHeld) events |= POLLIN;
  if (connecting_ || !toBroker_.empty()) events |= POLLOUT;
  return events;
}

std::string BrokerRelay::Carry(uint64_t allowance) {
  char buffer[16 * 1024];
  while (toBroker_.size() < kMostHeld) {
    const ssize_t got = recv(ours_, buffer, sizeof buffer, 0);
    if (got <= 0) break;  // nothing more, or the library has closed its end and says why
    toBroker_.append(buffer, static_cast<std::size_t>(got));
  }
  if (connecting_) {
    pollfd ready{broker_, POLLOUT, 0};
    if (poll(&ready, 1, 0) <= 0) return {};
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(broker_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    connecting_ = false;
    // A broker that closed at once may have left its reset as the socket's error.
    if (Gone(error)) brokerClosed_ = true;
    if (error != 0 && !Gone(error)) return strerror(error);
  }
  if (std::string why = ToBroker(); !why.empty()) return why;
  if (std::string why = FromBroker(allowance); !why.empty()) return why;
  ToLibrary();
  return {};
}

std::string BrokerRelay::ToBroker() {
  while (!toBroker_.empty()) {
    const ssize_t sent = send(broker_, toBroker_.data(), toBroker_.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      toBroker_.erase(0, static_cast<std::size_t>(sent));
    } else if (sent < 0 && Later(errno)) {
      break;
    } else if (sent < 0 && Gone(errno)) {
      // Gone: the library learns it as an end of what it reads.
      brokerClosed_ = true;
      toBroker_.clear();
    } else {
      return strerror(errno);
    }
  }
  return {};
}

std::string BrokerRelay::FromBroker(uint64_t allowance) {
  char buffer[16 * 1024];
  while (!brokerClosed_ && toLibrary_.size() < kMostHeld) {
    // One byte past the allowance is enough to know that it was passed.
    const uint64_t room = allowance >= received_ ? allowance - received_ + 1 : 1;
    const ssize_t got = recv(broker_, buffer, std::min<uint64_t>(sizeof buffer, room), 0);
    if (got > 0) {
      if (first_ < 0) first_ = static_cast<unsigned char>(buffer[0]);
      received_ += static_cast<uint64_t>(got);
      if (received_ > allowance) {
        return "the broker sent more than the logger asks for (over " +
               std::to_string(allowance / 1024) +
               " KiB in this connection, where acknowledgements take a few bytes each)";
      }
      toLibrary_.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || Gone(errno)) {
      brokerClosed_ = true;
    } else if (Later(errno)) {
      break;
    } else {
      return strerror(errno);
    }
  }
  return {};
}

void BrokerRelay::ToLibrary() {
  while (!toLibrary_.empty()) {
    const ssize_t sent = send(ours_, toLibrary_.data(), toLibrary_.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      toLibrary_.erase(0, static_cast<std::size_t>(sent));
    } else if (sent < 0 && Later(errno)) {
      break;
    } else {
      toLibrary_.clear();  // the library has closed its end
    }
  }
  if (brokerClosed_ && toLibrary_.empty() && !endShown_) {
    shutdown(ours_, SHUT_WR);
    endShown_ = true;
  }
}

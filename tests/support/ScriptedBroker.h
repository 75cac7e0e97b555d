// A broker that misbehaves on a real loopback socket, on a thread of the test's own: each
// connection it accepts gets the script the test chose (closed at once; garbage; an
// acknowledgement and then nothing, garbage or a close; a packet announced at 256 MB and
// streamed), so that a test sees what the publisher makes of brokers no real one imitates.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestBroker.h"

class ScriptedBroker {
 public:
  // What the broker does once a client has connected and sent its CONNECT.
  struct Script {
    bool waitForConnect = true;  // false: closes without reading a byte
    std::string answer;          // sent once the CONNECT has come
    enum class Then { Close, StayOpen, Stream } then = Then::Close;
  };

  // The CONNACK that accepts a connection.
  static std::string Accepted() { return std::string("\x20\x02\x00\x00", 4); }
  // The head of a PUBLISH announcing 268,435,455 bytes, the most MQTT can say: 256 MB.
  static std::string HugePacketHead() { return std::string("\x30\xff\xff\xff\x7f", 5); }

  explicit ScriptedBroker(Script script) : script_(std::move(script)), port_(FreeLoopbackPort()) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    listening_ = bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 listen(listener_, 16) == 0;
    stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (listening_) thread_ = std::thread([this] { Serve(); });
  }
  ~ScriptedBroker() {
    const uint64_t one = 1;
    if (write(stop_, &one, sizeof one) < 0) std::abort();
    if (thread_.joinable()) thread_.join();
    close(listener_);
    close(stop_);
  }
  ScriptedBroker(const ScriptedBroker&) = delete;
  ScriptedBroker& operator=(const ScriptedBroker&) = delete;

  bool Listening() const { return listening_; }
  std::string Url() const { return "mqtt://127.0.0.1:" + std::to_string(port_); }
  // Connections accepted so far: each is one try of the client's.
  int Connections() const { return connections_; }
  // Bytes of the endless packet the clients took, all connections together.
  uint64_t Streamed() const { return streamed_; }

 private:
  // Waits for `fd` to be ready for `events` or for the stop; false on the stop.
  bool Await(int fd, short events, int timeoutMs = -1) const {
    pollfd fds[2] = {{fd, events, 0}, {stop_, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) < 0) return false;
    return fds[1].revents == 0;
  }

  void Serve() {
    while (Await(listener_, POLLIN)) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (client < 0) continue;
      ++connections_;
      Answer(client);
      close(client);
    }
  }

  void Answer(int client) {
    char buffer[4096];
    if (!script_.waitForConnect) return;
    if (!Await(client, POLLIN, 5000) || recv(client, buffer, sizeof buffer, 0) <= 0) return;
    if (!Send(client, script_.answer)) return;
    if (script_.then == Script::Then::StayOpen) {
      // Until the client leaves.
      while (Await(client, POLLIN) && recv(client, buffer, sizeof buffer, 0) > 0) {
      }
    } else if (script_.then == Script::Then::Stream) {
      const std::string chunk(64 * 1024, 'x');
      for (;;) {
        const ssize_t sent = send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (sent > 0) {
          streamed_ += static_cast<uint64_t>(sent);
        } else if (sent < 0 && errno == EAGAIN) {
          if (!Await(client, POLLOUT)) return;
        } else {
          return;  // the client has gone
        }
      }
    }
  }

  bool Send(int client, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t sent = send(client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (sent > 0) {
        done += static_cast<std::size_t>(sent);
      } else if (sent < 0 && errno == EAGAIN) {
        if (!Await(client, POLLOUT)) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  Script script_;
  int port_;
  int listener_ = -1;
  int stop_ = -1;
  bool listening_ = false;
  std::atomic<int> connections_{0};
  std::atomic<uint64_t> streamed_{0};
  std::thread thread_;
};

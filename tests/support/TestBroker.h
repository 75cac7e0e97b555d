// An MQTT broker of the test's own: Debian's mosquitto on a free loopback port, with a
// configuration, a persistence file and a log in the test's folder, that the test can stop
// and start again on the same port; and subscribers and publishers as mosquitto's own
// command-line clients.
#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProgram.h"

// A loopback port nobody listens on now.
inline int FreeLoopbackPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(s);
  return port;
}

// True once something accepts connections on the loopback `port`, within `timeoutMs`.
inline bool PortAccepts(int port, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool accepted = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    if (accepted) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

// Accepts connections (the kernel does, from its backlog) and never says a word: a broker
// that has stalled.
class SilentListener {
 public:
  SilentListener() : port_(FreeLoopbackPort()) {
    socket_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    listening_ = bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 listen(socket_, 16) == 0;
  }
  ~SilentListener() { close(socket_); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  bool Listening() const { return listening_; }
  std::string Url() const { return "mqtt://127.0.0.1:" + std::to_string(port_); }

 private:
  int port_;
  int socket_ = -1;
  bool listening_ = false;
};

// Waits until `done` holds, for at most `timeoutMs`; true when it held.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class TestBroker {
 public:
  // `dir` holds the broker's files; `extraConfig`, lines added to its configuration (another
  // listener, a password file).
  explicit TestBroker(std::filesystem::path dir, std::string extraConfig = {})
      : dir_(std::move(dir)), port_(FreeLoopbackPort()) {
    std::ofstream config(dir_ / "mosquitto.conf");
    config << "listener " << port_ << " 127.0.0.1\n"
           << (extraConfig.find("password_file") == std::string::npos ? "allow_anonymous true\n"
                                                                      : "")
           << "persistence true\n"
           << "persistence_location " << dir_.string() << "/\n"
           << "log_dest file " << (dir_ / "mosquitto.log").string()
           << "\n"
           // Run as root, it would otherwise become the user mosquitto, who cannot write here.
           << "user root\n"
           << extraConfig;
  }

  // Starts the broker and waits until it listens; false when it did not within five seconds.
  bool Start() {
    // Debian puts the broker in /usr/sbin, which an ordinary user's PATH lacks.
    const std::string program =
        access("/usr/sbin/mosquitto", X_OK) == 0 ? "/usr/sbin/mosquitto" : "mosquitto";
    process_ = std::make_unique<ChildProgram>(
        std::vector<std::string>{program, "-c", (dir_ / "mosquitto.conf").string()});
    return process_->Started() && PortAccepts(port_, 5000);
  }
  // Stops it as `kill` does; it saves its sessions and retained messages first.
  void Stop() {
    if (process_) process_->End(SIGTERM);
    process_.reset();
  }

  int Port() const { return port_; }
  std::string Url() const { return "mqtt://127.0.0.1:" + std::to_string(port_); }
  // Its log, to tell why a test failed.
  std::string Log() const {
    std::ifstream log(dir_ / "mosquitto.log");
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path dir_;
  int port_;
  std::unique_ptr<ChildProgram> process_;
};

// mosquitto_sub on `filter` with QoS 1, printing "topic payload" per message. With an `id`, its
// session outlives a broker's restart: what was published meanwhile waits for it.
class Subscriber {
 public:
  Subscriber(int port, const std::string& filter, const std::string& id = {}) {
    std::vector<std::string> command = {
        "mosquitto_sub", "-h", "127.0.0.1", "-p", std::to_string(port), "-q", "1", "-v", "-t",
        filter};
    if (!id.empty()) command.insert(command.end(), {"-c", "-i", id});
    process_ = std::make_unique<ChildProgram>(command);
  }

  // The messages received so far, "topic payload" each.
  const std::vector<std::string>& Lines() {
    pending_ += process_->ReadAvailable();
    for (std::size_t end = pending_.find('\n'); end != std::string::npos;
         end = pending_.find('\n')) {
      lines_.push_back(pending_.substr(0, end));
      pending_.erase(0, end + 1);
    }
    return lines_;
  }
  // The payloads received on `topic`, in order.
  std::vector<std::string> On(const std::string& topic) {
    std::vector<std::string> payloads;
    for (const std::string& line : Lines()) {
      if (line.rfind(topic + " ", 0) == 0) payloads.push_back(line.substr(topic.size() + 1));
    }
    return payloads;
  }

 private:
  std::unique_ptr<ChildProgram> process_;
  std::string pending_;
  std::vector<std::string> lines_;
};

// mosquitto_pub: one message, QoS 1; true when the broker took it.
inline bool PublishOnce(int port, const std::string& topic, const std::string& payload) {
  ChildProgram pub({"mosquitto_pub", "-h", "127.0.0.1", "-p", std::to_string(port), "-q", "1", "-t",
                    topic, "-m", payload});
  return pub.Wait() == 0;
}

// Publishes on `topic` until `subscriber` hears it: then it is surely subscribed.
inline bool WaitUntilSubscribed(Subscriber& subscriber, int port, const std::string& topic) {
  return WaitFor(
      [&] {
        PublishOnce(port, topic, "probe");
        return WaitFor([&] { return !subscriber.On(topic).empty(); }, 200);
      },
      5000);
}

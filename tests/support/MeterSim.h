// MeterSim: runs the metersim tool as a child process for a test, so the test has a simulated
// meter at linkPath() for as long as the object lives.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace templogger::test {

class MeterSim {
 public:
  // Starts `binary --link LINK args...` and waits up to readyTimeoutMs for its ready line. An
  // empty linkPath means a fresh path in a temporary directory of our own. Throws
  // std::runtime_error, with the simulator's stderr in the message, if it does not come up.
  explicit MeterSim(std::string binary, std::vector<std::string> args = {},
                    std::string linkPath = {}, int readyTimeoutMs = 5000);
  ~MeterSim();
  MeterSim(const MeterSim&) = delete;
  MeterSim& operator=(const MeterSim&) = delete;

  const std::string& linkPath() const { return link_; }
  // The pseudo-terminal the link points to, e.g. "/dev/pts/3".
  const std::string& devicePath() const { return device_; }
  // -1 once the simulator has been stopped or killed.
  pid_t pid() const { return pid_; }

  // SIGTERM, then waits for the exit. Returns the exit status, 128 + N if it died of signal N
  // (a shell's convention), or -1 if it was not running. The simulator removes its link.
  int stop();
  // SIGKILL, then waits. The link stays behind, dangling.
  void kill();
  // A device unplugged: its path goes, then the simulator is killed. Tests where a logger
  // looks for the device again use this rather than kill(): a dangling link may come to
  // point at a pseudo-terminal that another test's simulator has since been given.
  void unplug();
  // Sends `sig` (e.g. SIGUSR1); false if the simulator is not running.
  bool signal(int sig);

  // Everything the simulator has written to stderr so far (its --verbose log, its errors).
  std::string stderrText() const;

 private:
  int waitForExit(int timeoutMs);

  std::string tempDir_;
  std::string link_;
  std::string device_;
  std::string stderrPath_;
  pid_t pid_ = -1;
};

}  // namespace templogger::test

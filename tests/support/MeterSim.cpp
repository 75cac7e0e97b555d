// MeterSim: starts the metersim tool for a test and stops it again, see MeterSim.h.
#include "tests/support/MeterSim.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace templogger::test {

namespace {

using Clock = std::chrono::steady_clock;

// Reads errno as it stands, so call it before any clean-up that may change errno.
std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// 128 + N for death by signal N, as a shell reports it.
int exitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // SIGKILL (9) gives 137 and SIGTERM (15) gives 143.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

// Starts the simulator and returns once it has named its device. When a constructor throws, the
// destructor does not run, so each failure path below closes, reaps and removes what was set up
// before it.
MeterSim::MeterSim(std::string binary, std::vector<std::string> args, std::string linkPath,
                   int readyTimeoutMs) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/metersim-XXXXXX";
  // mkdtemp replaces the X's in place, so afterwards `pattern` holds the name of the folder it
  // made.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error(errnoText("mkdtemp"));
  tempDir_ = pattern;
  link_ = linkPath.empty() ? tempDir_ + "/meter" : std::move(linkPath);
  stderrPath_ = tempDir_ + "/stderr.txt";

  // Everything the child needs is prepared before fork(): after it, only async-signal-safe
  // calls are allowed, and the test process may have threads.
  std::vector<std::string> argStrings = {binary, "--link", link_};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  // These pointers lead into argStrings, which must not change or go away before the exec.
  std::vector<char*> argv;
  for (auto& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The descriptors close on exec, but the copies dup2 makes do not, so the simulator keeps just
  // its three standard streams.
  const int errFd = open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int out[2] = {-1, -1};
  if (errFd < 0 || nullFd < 0 || pipe2(out, O_CLOEXEC) != 0) {
    const std::string message = errnoText("cannot set up metersim's output");
    for (int fd : {errFd, nullFd, out[0], out[1]}) {
      if (fd >= 0) close(fd);
    }
    rmdir(tempDir_.c_str());
    throw std::runtime_error(message);
  }

  pid_ = fork();
  if (pid_ == 0) {
    // A signal mask survives exec. If the forking thread had SIGTERM blocked, the simulator would
    // inherit that and stop() would run into its timeout.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(nullFd, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    // execv returns only on failure. The note then lands in the stderr file, which the
    // constructor's exception quotes, and _exit skips the exit handlers copied from the test
    // process.
    execv(argv[0], argv.data());
    static const char kFailed[] = "MeterSim: exec failed\n";
    [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, kFailed, sizeof kFailed - 1);
    _exit(127);
  }
  const int forkErrno = errno;
  close(errFd);
  close(nullFd);
  // While the parent held this end open, read() would not report end of file when the simulator
  // exits early.
  close(out[1]);
  if (pid_ < 0) {
    close(out[0]);
    errno = forkErrno;
    const std::string message = errnoText("fork");
    unlink(stderrPath_.c_str());
    rmdir(tempDir_.c_str());
    throw std::runtime_error(message);
  }

  // Wait for "metersim: ready LINK -> DEVICE".
  std::string line;
  std::string failure;
  // One deadline for the whole wait: each poll gets only the time left, so output arriving in
  // pieces does not extend it.
  const auto deadline = Clock::now() + std::chrono::milliseconds(readyTimeoutMs);
  while (line.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      failure = "no ready line within " + std::to_string(readyTimeoutMs) + " ms";
      break;
    }
    pollfd pfd{out[0], POLLIN, 0};
    const int ready = poll(&pfd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buf[256];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = "it exited before it was ready";
      break;
    }
    line.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);

  const std::string prefix = "metersim: ready " + link_ + " -> ";
  if (failure.empty()) {
    line.erase(line.find('\n'));
    if (line.rfind(prefix, 0) == 0) {
      // With link /tmp/m, the line "metersim: ready /tmp/m -> /dev/pts/4" leaves "/dev/pts/4".
      device_ = line.substr(prefix.size());
    } else {
      failure = "unexpected first line \"" + line + "\"";
    }
  }
  // A simulator that has already exited is still unreaped, so the kill succeeds and its own exit
  // code is kept; one that was still running gives 137.
  if (!failure.empty()) {
    // Collect the exit status too: it tells a bad command line (2) from a failed start (1).
    const int code = pid_ > 0 && ::kill(pid_, SIGKILL) == 0 ? waitForExit(5000) : -1;
    const std::string err = stderrText();
    unlink(stderrPath_.c_str());
    rmdir(tempDir_.c_str());
    throw std::runtime_error("metersim did not start: " + failure + " (exit code " +
                             std::to_string(code) + "); its stderr:\n" + err);
  }
}

MeterSim::~MeterSim() {
  stop();
  // A killed simulator's dangling link is ours to clear; a link some other simulator has taken
  // over is not.
  char target[4096];
  const ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
  // readlink adds no terminating null, so the length it returned bounds the string.
  if (n > 0 && std::string(target, static_cast<size_t>(n)) == device_) unlink(link_.c_str());
  unlink(stderrPath_.c_str());
  rmdir(tempDir_.c_str());  // stays if another simulator's link is still in it
}

// Gives the simulator 5 seconds to end on SIGTERM, after which waitForExit kills it. A second call
// finds pid_ cleared and returns -1.
int MeterSim::stop() {
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  return waitForExit(5000);
}

void MeterSim::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  waitForExit(5000);
}

// The link goes before the process, so the port's path is already gone when the device behind it
// dies.
void MeterSim::unplug() {
  char target[4096];
  const ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
  if (n > 0 && std::string(target, static_cast<size_t>(n)) == device_) unlink(link_.c_str());
  kill();
}

// Does not reap: pid_ stays set even if the signal ends the simulator, and stop(), kill() or the
// destructor collects it.
bool MeterSim::signal(int sig) { return pid_ > 0 && ::kill(pid_, sig) == 0; }

std::string MeterSim::stderrText() const {
  std::ifstream in(stderrPath_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reaps the child, killing it outright if it outlives the timeout.
int MeterSim::waitForExit(int timeoutMs) {
  // Callers check that pid_ is positive first, as waitpid with -1 would take any child of the test
  // process. waitpid has no timeout of its own, hence the look every 5 ms.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) break;
    if (r < 0 && errno != EINTR) {
      pid_ = -1;
      return -1;
    }
    if (Clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Once reaped, the number may be given to another process, so it is forgotten before anyone can
  // signal it again.
  pid_ = -1;
  return exitCode(status);
}

}  // namespace templogger::test

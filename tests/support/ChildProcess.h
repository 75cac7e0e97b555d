// Running a check in a forked child, for what the test process itself must not do: give up
// root's rights to meet file permissions as a user does, or change its working folder.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

inline constexpr int kChildSetupFailed = 100;
inline constexpr uid_t kNobody = 65534;

struct ChildResult {
  int exitStatus = -1;  // 0 when the body ran; kChildSetupFailed when `prepare` failed
  std::string output;   // what the body returned
};

// Runs `body` in a forked child after `prepare` (which returns false on failure) and hands
// back what the body returned through a pipe and its end through the exit status.
inline ChildResult RunInChild(const std::function<bool()>& prepare,
                              const std::function<std::string()>& body) {
  ChildResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (!prepare()) _exit(kChildSetupFailed);
    const std::string output = body();
    if (write(fds[1], output.data(), output.size()) != static_cast<ssize_t>(output.size())) {
      _exit(kChildSetupFailed + 1);
    }
    _exit(0);
  }
  close(fds[1]);
  char buffer[512];
  ssize_t got;
  while ((got = read(fds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, got);
  close(fds[0]);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  }
  return result;
}

// Root ignores file permissions, so a child checking them first becomes an ordinary user.
inline bool DropPrivilegesIfRoot() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
         setresuid(kNobody, kNobody, kNobody) == 0 && geteuid() == kNobody;
}

inline ChildResult RunUnprivileged(const std::function<std::string()>& body) {
  return RunInChild(DropPrivilegesIfRoot, body);
}

// Shared by the file tests: a fresh temporary working directory per test, switching the
// locale for a scope, reading whole files and running a check in a forked child.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>

#include "files/LogFile.h"
#include "tests/support/ScopedLocale.h"

namespace filetest {

namespace fs = std::filesystem;

using ::ScopedLocale;

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Each test works in a directory of its own, with the log handle bound to nothing.
class TempDirTest : public testing::Test {
 protected:
  void SetUp() override {
    LogFile.Bind({});
    std::string pattern = (fs::temp_directory_path() / "templogger-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Open to everybody so that a child running as an unprivileged user can work in it.
    fs::permissions(dir_, fs::perms::all);
    saved_cwd_ = fs::current_path();
    fs::current_path(dir_);
  }

  void TearDown() override {
    try {
      LogFile.Close();
    } catch (const LogFileError&) {
    }
    fs::current_path(saved_cwd_);
    std::error_code ignored;
    // Read-only folders made by a test must become writable again to be removed.
    for (auto it = fs::recursive_directory_iterator(dir_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->is_directory(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(dir_, ignored);
    LogFile.Bind({});
  }

  fs::path dir_;

 private:
  fs::path saved_cwd_;
};

// What an operation on the log ended in, as one comparable line: "no error" or
// "<kind>: <message>".
inline std::string OutcomeOf(const std::function<void()>& operation) {
  static const char* const kKinds[] = {"NotFound", "AccessDenied", "NoSpace", "Other", "InUse"};
  try {
    operation();
    return "no error";
  } catch (const LogFileError& e) {
    return std::string(kKinds[static_cast<int>(e.kind())]) + ": " + e.what();
  } catch (const std::exception& e) {
    return std::string("unexpected exception: ") + e.what();
  }
}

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

}  // namespace filetest

// A program a test runs beside itself (a bus daemon, a stand-in service): started with fork
// and exec, its standard output on a pipe, ended with the object, and also when the test dies
// without unwinding (a crash, a sanitizer's report), since a child left running would hold the
// test runner's output open. Not QProcess: Qt starts its children with vfork, which
// ThreadSanitizer takes for a fork of a threaded process, and the test dies at its next thread.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

class ChildProgram {
 public:
  explicit ChildProgram(std::vector<std::string> command) {
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    const pid_t test = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != test) _exit(127);
      dup2(fds[1], STDOUT_FILENO);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(fds[1]);
    output_ = fds[0];
  }
  ~ChildProgram() {
    if (output_ >= 0) close(output_);
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool Started() const { return pid_ > 0; }

  // The next line the program writes, without its newline; waits for it. Empty at the end of
  // its output.
  std::string ReadLine() {
    std::string line;
    char c = 0;
    while (output_ >= 0 && read(output_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  // What the program has written and not yet been read, without waiting.
  std::string ReadAvailable() {
    std::string text;
    if (output_ < 0) return text;
    fcntl(output_, F_SETFL, fcntl(output_, F_GETFL) | O_NONBLOCK);
    char buffer[512];
    ssize_t got;
    while ((got = read(output_, buffer, sizeof buffer)) > 0) text.append(buffer, got);
    return text;
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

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
  // Where the program's standard error goes: the test's, nowhere, or the pipe its standard
  // output is read from.
  enum class Errors { Shown, Dropped, Read };

  explicit ChildProgram(std::vector<std::string> command, Errors errors = Errors::Shown) {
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
      if (errors == Errors::Dropped) dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
      if (errors == Errors::Read) dup2(fds[1], STDERR_FILENO);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(fds[1]);
    output_ = fds[0];
  }
  ~ChildProgram() {
    if (output_ >= 0) close(output_);
    End(SIGTERM);
  }
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // Sends `signal` and waits for the program to end; its exit status, or -1 when it was not
  // running or was ended by the signal.
  int End(int signal) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    return Wait();
  }
  // Waits for the program to end of itself; its exit status, as End.
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    const pid_t ended = waitpid(pid_, &status, 0);
    pid_ = -1;
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The next line the program writes, without its newline; waits for it. Empty at the end of
  // its output.
  std::string ReadLine() {
    std::string line;
    char c = 0;
    while (output_ >= 0 && read(output_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  // Stops reading: the program's next write to its output meets a pipe nobody reads.
  void CloseOutput() {
    if (output_ >= 0) close(output_);
    output_ = -1;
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

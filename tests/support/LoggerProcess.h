// The logger as a process of its own (tests/support/LoggerDriver.cpp), for the tests that kill
// it, signal it or run two copies of it.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "tests/support/EventWait.h"

// One copy of the logger, started in `workDir` with `ports` as its port list, pressing its
// connection button once per "press" in `args`.
class LoggerProcess {
 public:
  // `inChild`, when given, runs in the child before the logger starts (a limit to set).
  LoggerProcess(const std::string& workDir, const std::string& ports, const QStringList& args,
                std::function<void()> inChild = {}) {
    if (inChild) process_.setChildProcessModifier(inChild);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TEMPLOGGER_PORTS"), QString::fromStdString(ports));
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(QString::fromStdString(workDir));
    process_.start(QStringLiteral(LOGGER_DRIVER_PATH), args);
  }
  ~LoggerProcess() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  LoggerProcess(const LoggerProcess&) = delete;
  LoggerProcess& operator=(const LoggerProcess&) = delete;

  // True once it has printed `line` exactly; the output read so far is kept in Output().
  bool Await(const QString& line, int timeoutMs = 20000) {
    return WaitUntil(
        [&] {
          output_ += QString::fromUtf8(process_.readAllStandardOutput());
          return output_.split('\n').contains(line);
        },
        timeoutMs);
  }
  // True once a line of its output starts with `start`.
  bool AwaitStart(const QString& start, int timeoutMs = 20000) {
    return WaitUntil(
        [&] {
          output_ += QString::fromUtf8(process_.readAllStandardOutput());
          for (const QString& line : output_.split('\n')) {
            if (line.startsWith(start)) return true;
          }
          return false;
        },
        timeoutMs);
  }
  const QString& Output() const { return output_; }
  QString ErrorOutput() { return QString::fromUtf8(process_.readAllStandardError()); }

  void Signal(int sig) { ::kill(static_cast<pid_t>(process_.processId()), sig); }
  void Kill() {
    Signal(SIGKILL);
    process_.waitForFinished(5000);
  }
  // True once it has ended of itself within the time; its exit status is then ExitStatus().
  bool AwaitExit(int timeoutMs = 20000) {
    return WaitUntil([&] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
  }
  bool ExitedNormally() const { return process_.exitStatus() == QProcess::NormalExit; }
  int ExitStatus() const { return process_.exitCode(); }
  bool Running() const { return process_.state() == QProcess::Running; }

 private:
  QProcess process_;
  QString output_;
};

// A saved log named on the command line: the program opens it as File > Open does, lets go of
// its own log, and puts the log on the list of recent logs; beside a copy that records in the
// same folder, it opens the log and leaves that copy's log alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "tests/support/EventWait.h"
#include "tests/support/LoggerProcess.h"
#include "tests/support/MeterSim.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

using templogger::test::MeterSim;

namespace {

const std::string kDayLog =
    "VELMO - Temperature saving:  12/11/26\r\n\r\n"
    "1\t10:00:00\t+0020.0\r\n"
    "2\t10:00:10\t+0020.5\r\n"
    "3\t10:00:20\t+0021.0\r\n";

// True when a logger holds the log at `path` (its lock, files/LogLock.h).
bool HeldByALogger(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return held;
}

// The real program, given a relative name and --workdir elsewhere: the name is taken from
// where it was started, the log is opened (this copy's own is let go) and remembered.
TEST(OpenAtStart, TheProgramOpensTheLogNamedFromWhereItStarted) {
  TempWorkDir start;
  TempWorkDir work;
  QTemporaryDir config;
  WriteFile(start.File("day.txt"), kDayLog);
  QProcess program;
  program.setWorkingDirectory(QString::fromStdString(start.Path().string()));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("TEMPLOGGER_PORTS"), QStringLiteral("/nonexistent/port"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(TEMPLOGGER_PATH),
                {QStringLiteral("--workdir"), QString::fromStdString(work.Path().string()),
                 QStringLiteral("day.txt")});
  ASSERT_TRUE(program.waitForStarted(10000));

  const QString recent = config.filePath(QStringLiteral("templogger/recent.conf"));
  const QString opened =
      QString::fromStdString((std::filesystem::canonical(start.Path()) / "day.txt").string());
  EXPECT_TRUE(WaitUntil([&] {
    return QSettings(recent, QSettings::IniFormat).value(QStringLiteral("logs")).toStringList() ==
           QStringList{opened};
  })) << program.readAllStandardError().toStdString();
  // Started as ever, then let go: a viewing copy records nothing.
  EXPECT_TRUE(std::filesystem::exists(work.File("qez1.txt")));
  EXPECT_TRUE(WaitUntil([&] { return !HeldByALogger(work.File("qez1.txt")); }));
  EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
  EXPECT_EQ(ReadFile(start.File("day.txt")), kDayLog) << "opened, not written";
  program.terminate();
  EXPECT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(ReadFile(start.File("day.txt")), kDayLog);
}

// Started with a log where another copy records: it says so as a second copy does, opens the
// log, and the first copy's log keeps every byte and only its own readings.
TEST(OpenAtStart, BesideACopyThatRecordsItOpensTheLogAndLeavesTheOtherAlone) {
  TempWorkDir dir;
  WriteFile(dir.File("day.txt"), kDayLog);
  MeterSim meter(METERSIM_PATH, {"--temp", "20.1"});
  LoggerProcess first(dir.Path().string(), meter.linkPath(), {"press", "press"});
  ASSERT_TRUE(first.Await(QStringLiteral("samples 1"))) << first.Output().toStdString();

  LoggerProcess second(dir.Path().string(), "/nonexistent/port",
                       {QStringLiteral("open=") + QString::fromStdString(dir.File("day.txt"))});
  ASSERT_TRUE(second.AwaitStart(QStringLiteral("points "))) << second.Output().toStdString();
  EXPECT_TRUE(second.Output().contains(
      QStringLiteral("message Logger|Another logger is recording in this folder, into qez1.txt.")))
      << second.Output().toStdString();
  EXPECT_TRUE(second.Output().contains(QStringLiteral("points 3")))
      << second.Output().toStdString();
  EXPECT_TRUE(second.AwaitStart(QStringLiteral("title ")));
  for (const QString& line : second.Output().split('\n')) {
    if (line.startsWith(QStringLiteral("title "))) {
      EXPECT_TRUE(line.contains(QStringLiteral("day.txt"))) << line.toStdString();
    }
  }

  const int before = static_cast<int>(ReadFile(dir.File("qez1.txt")).size());
  ASSERT_TRUE(first.Await(QStringLiteral("samples 3"))) << first.Output().toStdString();
  first.Kill();
  const std::string log = ReadFile(dir.File("qez1.txt"));
  EXPECT_EQ(log.rfind("VELMO - Temperature saving:  ", 0), 0u) << "the header is still there";
  EXPECT_GT(static_cast<int>(log.size()), before) << "the first went on recording into it";
  EXPECT_EQ(log.find("+0021.0"), std::string::npos) << "nothing of the opened log in it";
  EXPECT_EQ(ReadFile(dir.File("day.txt")), kDayLog);
}

}  // namespace

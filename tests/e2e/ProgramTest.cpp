// The installed program itself: started from a working directory, it empties the default
// log there and keeps running its window until it is told to end.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <fstream>

#include "tests/support/EventWait.h"
#include "tests/support/TempDir.h"

namespace {

TEST(Program, StartsEmptiesTheDefaultLogAndRuns) {
  TempWorkDir dir;
  std::ofstream(dir.File("qez1.txt")) << "an old recording\r\n";
  QProcess program;
  program.setWorkingDirectory(QString::fromStdString(dir.Path().string()));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("TEMPLOGGER_PORTS"), QStringLiteral("/nonexistent/port"));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(TEMPLOGGER_PATH), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::file_size(dir.File("qez1.txt")) == 0; }));
  RunEventsFor(300);
  EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
  program.terminate();
  EXPECT_TRUE(program.waitForFinished(10000));
}

// The version is printed without a display and without touching the working directory;
// anything the program does not understand is refused, not ignored.
TEST(Program, CommandLine) {
  struct Case {
    QStringList arguments;
    int status;
    QString out;
    QString err;
  };
  const Case cases[] = {
      {{QStringLiteral("--version")}, 0, QStringLiteral("templogger " PROJECT_VERSION "\n"), {}},
      {{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--version")},
       0, QStringLiteral("templogger " PROJECT_VERSION "\n"), {}},
      {{QStringLiteral("--help")}, 2, {}, QStringLiteral("unknown argument '--help'")},
      {{QStringLiteral("qez1.txt")}, 2, {}, QStringLiteral("its only option is --version")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    TempWorkDir dir;
    QProcess program;
    program.setWorkingDirectory(QString::fromStdString(dir.Path().string()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The version needs no platform at all; the refusal comes after the toolkit's start.
    if (c.status == 0) env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TEMPLOGGER_PATH), c.arguments);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), c.status);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    if (c.status == 0) {
      EXPECT_EQ(out, c.out);
      EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    } else {
      EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "the program touched its directory";
  }
}

}  // namespace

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

}  // namespace

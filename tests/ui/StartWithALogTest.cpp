// The window started as the program starts it with a log named on the command line: the log
// drawn as File > Open draws it; the folder's own qez1.txt, emptied by that same start, gives
// the readings kept of it; a log that cannot be read after all is said over the window.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/Startup.h"
#include "core/LoggerState.h"
#include "files/LogLock.h"
#include "files/PosixFile.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/WholeFile.h"
#include "ui/RS_23.h"

namespace {

const std::string kThreeRecords =
    "VELMO - Temperature saving:  12/11/26\r\n\r\n"
    "1\t10:00:00\t+0020.0\r\n"
    "2\t10:00:10\t+0020.5\r\n"
    "3\t10:00:20\t+0021.0\r\n";

class StartWithALog : public LoggerFixture {
 protected:
  void Start(const std::optional<std::string>& log) {
    form = StartLogger(dialogs, TheClock(), log);
  }
};

TEST_F(StartWithALog, TheLogIsDrawnAndTheRunMeasuresNothing) {
  WriteFile(dir.File("day.txt"), kThreeRecords);
  Start(dir.File("day.txt"));
  EXPECT_EQ(form->Chart().PointCount(), 3);
  EXPECT_EQ(LoggerState.LogFileName, dir.File("day.txt"));
  EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("day.txt")));
  EXPECT_FALSE(form->OpenComm->isEnabled());
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text.toStdString();
  EXPECT_EQ(ReadFile(dir.File("day.txt")), kThreeRecords);
}

TEST_F(StartWithALog, TheFoldersOwnLogGivesTheReadingsKeptOfIt) {
  WriteFile(dir.File("qez1.txt"), kThreeRecords);
  Start("qez1.txt");
  ASSERT_FALSE(form->PreviousRunKeptAs().empty());
  const std::string kept = std::filesystem::absolute(form->PreviousRunKeptAs()).string();
  EXPECT_EQ(ReadFile(kept), kThreeRecords);
  EXPECT_EQ(form->Chart().PointCount(), 3) << "the readings, not the emptied log";
  EXPECT_EQ(LoggerState.LogFileName, kept);
  EXPECT_EQ(ReadFile(dir.File("qez1.txt")), "") << "emptied for this run, as every start does";
}

TEST_F(StartWithALog, ALogThatCannotBeReadIsSaidOverTheWindow) {
  std::filesystem::create_directory(dir.File("a-folder"));
  Start(dir.File("a-folder"));
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(dialogs.Texts(QStringLiteral("error")).size(), 1);
  EXPECT_EQ(form->Chart().PointCount(), 0);
  EXPECT_EQ(LoggerState.LogFileName, "qez1.txt") << "the run's own log stays";
}

// A log another copy of the logger is recording into, viewed by this one: started with it or
// opened later, and the window closed. Its events file is that copy's alone: a line of this
// run there would stand among the lines that copy seals, and its log would check as altered.
// A log nobody records into still gets the viewing run's start and end.
TEST_F(StartWithALog, AnotherCopysLogGetsNoLineOfThisRun) {
  WriteFile(dir.File("day.txt"), kThreeRecords);
  const std::string events = dir.File("day.events.txt");
  const std::string theirs = "2026-12-11 09:59:58\tPROGRAM-START\tbea\t1.6.0\n";
  WriteFile(events, theirs);
  UniqueFd held;
  ASSERT_EQ(OpenRegularFd(dir.File("day.txt").c_str(), O_RDONLY, 0, held), 0);
  LogLock lock;
  ASSERT_EQ(lock.Take(held.Get()), LogLock::Outcome::Locked);

  Start(dir.File("day.txt"));
  EXPECT_EQ(form->Chart().PointCount(), 3);
  ASSERT_TRUE(form->close());
  EXPECT_EQ(ReadFile(events), theirs);

  CloseWindow();
  Start(std::nullopt);
  form->OpenLog(QString::fromStdString(dir.File("day.txt")));
  ASSERT_TRUE(form->close());
  EXPECT_EQ(ReadFile(events), theirs);
  EXPECT_NE(ReadFile("qez1.events.txt").find("\tPROGRAM-START\t"), std::string::npos)
      << "the run's start, beside its own log";

  lock.Release();
  CloseWindow();
  Start(dir.File("day.txt"));
  ASSERT_TRUE(form->close());
  const std::string after = ReadFile(events);
  ASSERT_EQ(after.substr(0, theirs.size()), theirs);
  EXPECT_NE(after.find("\tPROGRAM-START\t", theirs.size()), std::string::npos) << after;
  EXPECT_NE(after.find("\tPROGRAM-END\t", theirs.size()), std::string::npos) << after;
}

}  // namespace

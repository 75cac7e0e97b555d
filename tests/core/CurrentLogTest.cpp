// The logger state's log name and the log handle's binding move together, whatever becomes of
// the file operation in between.
#include "core/CurrentLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/EventsLine.h"
#include "core/LogSeal.h"
#include "core/LoggerState.h"
#include "seal/SealFileNames.h"
#include "seal/SealVerifier.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

namespace {

class CurrentLogTest : public testing::Test {
 protected:
  void SetUp() override { ResetLoggerState(); }
  void TearDown() override {
    LogFile.Release();
    ResetLoggerState();
  }

  TempWorkDir dir;
};

TEST_F(CurrentLogTest, DefaultLogThenSaveAsNameTheSameFileInBoth) {
  LoggerState.LogFileName = "elsewhere.txt";
  CreateDefaultLog();
  EXPECT_EQ(LoggerState.LogFileName, "qez1.txt");
  EXPECT_EQ(LogFile.Bound(), "qez1.txt");

  SaveLogAs("kept.txt");
  EXPECT_EQ(LoggerState.SaveAsFileName, "kept.txt");
  EXPECT_EQ(LoggerState.LogFileName, "kept.txt");
  EXPECT_EQ(LogFile.Bound(), "kept.txt");
}

TEST_F(CurrentLogTest, AFailedSaveAsKeepsTheLogButRemembersTheChoice) {
  CreateDefaultLog();
  std::filesystem::create_directory("adir");
  EXPECT_THROW(SaveLogAs("adir"), LogFileError);
  EXPECT_EQ(LoggerState.SaveAsFileName, "adir");
  EXPECT_EQ(LoggerState.LogFileName, "qez1.txt");
  EXPECT_EQ(LogFile.Bound(), "qez1.txt");
}

TEST_F(CurrentLogTest, AReplayedLogBecomesCurrentWithoutBeingTouched) {
  std::ofstream("day.txt") << "saved bytes";
  MakeCurrentLog("day.txt");
  EXPECT_EQ(LoggerState.LogFileName, "day.txt");
  EXPECT_EQ(LogFile.Bound(), "day.txt");
  EXPECT_EQ(std::filesystem::file_size("day.txt"), 11u);
}

// The seal follows its log: to the name it is saved as, and to the name a previous run is kept
// under, each with its events file, so that each checks intact where it lies.
TEST_F(CurrentLogTest, TheSealAndEventsGoWithSavingAsAndWithAKeptRun) {
  UseSealKeys((dir.Path() / "keys").string());
  CreateDefaultLog();
  WriteLogHeader(46367.5);
  LogFile.Open();
  SealLogLines(kDefaultLogName, LogFile.WriteRecord(1, 46367.5, "+21.0"));
  LogFile.Close();
  ASSERT_EQ(FlushLogSeal(), "");
  ASSERT_EQ(AppendEventsLine("2026-12-11 11:07:12\tHOLD\n"), "");

  SaveLogAs("cold-room.txt");
  LogFile.Open();
  SealLogLines("cold-room.txt", LogFile.WriteRecord(2, 46367.6, "+21.5"));
  LogFile.Close();
  ASSERT_EQ(FlushLogSeal(), "");
  ASSERT_EQ(AppendEventsLine("2026-12-11 11:08:12\tRESUME\n"), "");
  const SealCheck saved = VerifySeal("cold-room.txt", std::nullopt);
  EXPECT_EQ(saved.outcome, SealCheck::Outcome::Intact) << saved.message;
  EXPECT_EQ(saved.records, 2u);
  // What was sealed before Saving as still checks at the old name.
  EXPECT_EQ(VerifySeal("qez1.txt", std::nullopt).outcome, SealCheck::Outcome::Intact);

  // Back to the default log, then a new start keeps its run with the seal.
  MakeCurrentLog("qez1.txt");
  LogFile.Open();
  LogFile.WriteRecord(2, 46367.6, "+21.5");  // not sealed: the seal stayed with cold-room.txt
  LogFile.Close();
  const DefaultLogStart start = CreateDefaultLog();
  ASSERT_FALSE(start.keptAs.empty());
  EXPECT_EQ(start.sealNotKept, "");
  EXPECT_TRUE(std::filesystem::exists(SealFileNameFor(start.keptAs)));
  EXPECT_TRUE(std::filesystem::exists(EventsFileNameFor(start.keptAs)));
  EXPECT_FALSE(std::filesystem::exists("qez1.events.txt"));
  const SealCheck kept = VerifySeal(start.keptAs, std::nullopt);
  EXPECT_EQ(kept.outcome, SealCheck::Outcome::Altered) << kept.message;
  EXPECT_EQ(kept.kind, "records not sealed");
  EXPECT_EQ(kept.record, 2u);
  // The new run has a new seal of its own.
  EXPECT_EQ(VerifySeal("qez1.txt", std::nullopt).outcome, SealCheck::Outcome::Intact);
  UseSealKeys("");
}

// An events line that cannot be written is held back, not lost: the lines go in, in order,
// once the file can be written again.
TEST_F(CurrentLogTest, EventsLinesThatCannotBeWrittenAreHeldBackInOrder) {
  CreateDefaultLog();
  std::filesystem::create_directory("qez1.events.txt");
  EXPECT_NE(AppendEventsLine("2026-12-11 11:07:12\tHOLD\n").find("qez1.events.txt"),
            std::string::npos);
  EXPECT_NE(AppendEventsLine("2026-12-11 11:08:12\tRESUME\n"), "");
  EXPECT_EQ(EventsLinesHeldBack(), 2u);
  std::filesystem::remove("qez1.events.txt");
  EXPECT_EQ(CatchUpEventsLines(), "");
  EXPECT_EQ(EventsLinesHeldBack(), 0u);
  EXPECT_EQ(ReadFile("qez1.events.txt"),
            "2026-12-11 11:07:12\tHOLD\n2026-12-11 11:08:12\tRESUME\n");
}

}  // namespace

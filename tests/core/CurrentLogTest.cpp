// The logger state's log name and the log handle's binding move together, whatever becomes of
// the file operation in between.
#include "core/CurrentLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/LoggerState.h"
#include "tests/support/TempDir.h"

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

}  // namespace

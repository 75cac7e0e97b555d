// Ending the program while readings are held back because the log cannot be written (its
// disk made read-only): they get one more try; if that fails the user is told how many would
// be lost and may save them elsewhere, keep the program open, or let them go. Ended by a
// signal, nobody is asked and the lost readings are listed on standard error. The disk is a
// small tmpfs of the test's own; the cycle's waits run fifty times faster than real.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/AcquisitionWorker.h"
#include "core/LoggerState.h"
#include "tests/support/EventWait.h"
#include "tests/support/LogText.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/ScopedTmpfs.h"
#include "ui/RS_23.h"

namespace fs = std::filesystem;

namespace {

// The record numbers of a log, in file order.
std::vector<int> RecordNumbers(const std::string& path) {
  std::vector<int> numbers;
  for (const std::string& line : LogRecordLines(ReadFile(path))) numbers.push_back(std::stoi(line));
  return numbers;
}

std::vector<int> OneTo(int last) {
  std::vector<int> numbers;
  for (int i = 1; i <= last; ++i) numbers.push_back(i);
  return numbers;
}

class Ending : public LoggerFixture {
 protected:
  // Fifty times faster than real: readings pile up within moments.
  Ending() { UseFakeClock(0.02); }

  void SetUp() override {
    disk.emplace(dir.File("disk"), "size=64k");
    if (disk->error() != 0) {
      GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(disk->error())
                   << "); it needs root with CAP_SYS_ADMIN";
    }
    AddMeter({"--temp", "21.7"});
    WorkIn(dir.File("disk"));
    ASSERT_TRUE(StartMeasuring(2));
  }

  void TearDown() override {
    LoggerFixture::TearDown();
    if (disk && disk->error() == 0) (void)disk->SetReadOnly(false);
  }

  // The log's disk turns read-only; the readings after that are held back. Then the worker is
  // held, so that none is written before the program ends.
  void HoldBackReadings() {
    int error = EBUSY;
    for (int i = 0; i < 1000 && error == EBUSY; ++i) {
      error = disk->SetReadOnly(true);
      if (error == EBUSY) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(error, 0) << std::strerror(error);
    ASSERT_TRUE(WaitUntil([&] { return !dialogs.Texts("error").isEmpty(); }, kPatienceMs));
    ASSERT_TRUE(AwaitSamples(LoggerState.SampleCount + 3));
    form->OpenComm->click();
    ASSERT_TRUE(WaitUntil([&] { return form->Plik1->isEnabled(); }));
    written = static_cast<int>(RecordNumbers("qez1.txt").size());
    ASSERT_GT(LoggerState.SampleCount, written + 2);
  }

  int HeldBack() const { return LoggerState.SampleCount - written; }

  void CloseFromTheMenu() {
    dialogs.confirmAnswer = true;
    form->Zakocz1->trigger();
  }

  std::optional<ScopedTmpfs> disk;
  int written = 0;  // records in the log when the worker was held
};

TEST_F(Ending, ALastTryWritesTheReadingsHeldBack) {
  HoldBackReadings();
  ASSERT_EQ(disk->SetReadOnly(false), 0);
  CloseFromTheMenu();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(dialogs.Texts("choose").isEmpty()) << "nothing to ask: all are in the log";
  EXPECT_EQ(RecordNumbers("qez1.txt"), OneTo(LoggerState.SampleCount));
}

// Saved elsewhere from the Close command or the window's close button: the chosen file holds
// the log and every reading held back, in order.
class EndingAsked : public Ending, public testing::WithParamInterface<bool> {};

TEST_P(EndingAsked, ReadingsThatStillCannotBeWrittenAreSavedElsewhere) {
  const bool fromMenu = GetParam();
  HoldBackReadings();
  const std::string rescue = dir.File("rescue.txt");
  dialogs.choices = {0};
  dialogs.fileAnswers = {QString::fromStdString(rescue)};
  if (fromMenu) {
    CloseFromTheMenu();
  } else {
    form->close();
  }
  EXPECT_FALSE(form->isVisible());
  const QStringList asked = dialogs.Texts("choose");
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith(
      QStringLiteral("%1 readings could not be written to the log qez1.txt: Cannot open the "
                     "log qez1.txt: the disk is read-only.\n\nThey will be lost if the logger "
                     "closes now.")
          .arg(HeldBack())))
      << asked[0].toStdString();
  EXPECT_EQ(dialogs.shown.back().details,
            QStringLiteral("Save them as...|Keep the logger open|Close and lose them"));
  EXPECT_EQ(RecordNumbers(rescue), OneTo(LoggerState.SampleCount));
  EXPECT_EQ(ReadFile(rescue).rfind("VELMO - Temperature saving:  ", 0), 0u);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Logger.     ") + QString::fromStdString(rescue));
}

INSTANTIATE_TEST_SUITE_P(From, EndingAsked, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "TheCloseCommand" : "TheCloseButton");
                         });

// Keeping the logger open cancels the close: the measurement goes on as it was (held here),
// and once the log can be written again every reading lands in it.
TEST_F(Ending, KeepingTheLoggerOpenGoesOnMeasuring) {
  HoldBackReadings();
  dialogs.choices = {1};
  CloseFromTheMenu();
  EXPECT_TRUE(form->isVisible());
  ASSERT_EQ(dialogs.Texts("choose").size(), 1);
  EXPECT_TRUE(form->Worker()->Running());
  EXPECT_EQ(form->OpenComm->text(), QStringLiteral("&Resume"));
  EXPECT_GT(LoggerState.PortHandle, 0);

  ASSERT_EQ(disk->SetReadOnly(false), 0);
  form->OpenComm->click();
  const int32_t count = LoggerState.SampleCount;
  ASSERT_TRUE(AwaitSamples(count + 2)) << "the measurement goes on";
  form->OpenComm->click();
  ASSERT_TRUE(WaitUntil([&] { return form->Plik1->isEnabled(); }));
  CloseFromTheMenu();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(RecordNumbers("qez1.txt"), OneTo(LoggerState.SampleCount));
}

TEST_F(Ending, ReadingsMayBeLetGoWhenTheUserSaysSo) {
  HoldBackReadings();
  dialogs.choices = {2};
  CloseFromTheMenu();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(RecordNumbers("qez1.txt"), OneTo(written));
  EXPECT_EQ(LoggerState.PortHandle, kInvalidPort);
}

// A signal asks nobody: the readings that cannot be written are listed on standard error,
// where a session's journal keeps them.
TEST_F(Ending, EndedByASignalListsTheLostReadings) {
  HoldBackReadings();
  testing::internal::CaptureStderr();
  form->EndBySignal();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(dialogs.Texts("choose").isEmpty());
  EXPECT_EQ(LoggerState.PortHandle, kInvalidPort);
  EXPECT_NE(said.find("templogger: " + std::to_string(HeldBack()) +
                      " reading(s) could not be written to the log qez1.txt and are lost: "
                      "Cannot open the log qez1.txt: the disk is read-only."),
            std::string::npos)
      << said;
  const std::string last = std::to_string(LoggerState.SampleCount) + "\t";
  EXPECT_NE(said.find("\n" + last), std::string::npos) << said;
  EXPECT_NE(said.find("\t+0021.7\n"), std::string::npos) << said;
}

}  // namespace

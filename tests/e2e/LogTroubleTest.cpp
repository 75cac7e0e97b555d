// The log in trouble while a measurement runs: deleted, on a disk made read-only, on a full
// disk. The user is told once, the measurement goes on, and once the log can be written
// again every record is in it, in order, none twice. The disk is a small tmpfs of the test's
// own; the cycle's waits run fifty times faster than real, so that a full disk can be
// reached within the seconds of a test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/LoggerState.h"
#include "tests/support/EventWait.h"
#include "tests/support/FillUp.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/ScopedTmpfs.h"
#include "ui/RS_23.h"

namespace fs = std::filesystem;

namespace {

enum class Trouble { Deleted, ReadOnly, DiskFull };

struct TroubleCase {
  const char* name;
  Trouble trouble;
  const char* told;  // what the one error message says
};

void PrintTo(const TroubleCase& c, std::ostream* os) { *os << c.name; }

// The record numbers of the log, in file order; fails the test on a line that is not whole.
std::vector<int> WholeRecordNumbers(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_TRUE(log.empty() || log.substr(log.size() - 2) == "\r\n") << "the last line is whole";
  std::vector<int> numbers;
  for (std::size_t start = 0, end; (end = log.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    const std::string line = log.substr(start, end - start);
    if (line.empty() || line.rfind("VELMO", 0) == 0) continue;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
    EXPECT_EQ(line.substr(line.rfind('\t') + 1), "+0021.7") << line;
    numbers.push_back(std::stoi(line));
  }
  return numbers;
}

class LogTrouble : public LoggerFixture, public testing::WithParamInterface<TroubleCase> {
 protected:
  // Fifty times faster than real: a log's last page fills within seconds.
  LogTrouble() { UseFakeClock(0.02); }
};

TEST_P(LogTrouble, ToldOnceMeasuringGoesOnAndEveryRecordLandsOnce) {
  const TroubleCase& c = GetParam();
  std::optional<ScopedTmpfs> disk;
  std::string workDir = dir.Path().string();
  if (c.trouble != Trouble::Deleted) {
    workDir = dir.File("disk");
    disk.emplace(workDir, "size=64k");
    if (disk->error() != 0) {
      GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(disk->error())
                   << "); it needs root with CAP_SYS_ADMIN";
    }
  }
  AddMeter({"--temp", "21.7"});
  WorkIn(workDir);
  ASSERT_TRUE(StartMeasuring(2));

  int32_t first = 1;  // the first record the log must hold at the end
  switch (c.trouble) {
    case Trouble::Deleted:
      // A record written as the file goes goes with it; the next one is in the new file.
      first = LoggerState.SampleCount + 1;
      ASSERT_TRUE(fs::remove("qez1.txt"));
      break;
    case Trouble::ReadOnly: {
      // The remount waits for a moment when the worker does not hold the log open.
      int error = EBUSY;
      for (int i = 0; i < 1000 && error == EBUSY; ++i) {
        error = disk->SetReadOnly(true);
        if (error == EBUSY) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_EQ(error, 0) << std::strerror(error);
      break;
    }
    case Trouble::DiskFull:
      // The log's last page still takes records; the refusal comes once it is full.
      ASSERT_TRUE(FillUp("filler"));
      break;
  }

  ASSERT_TRUE(WaitUntil([&] { return !dialogs.Texts("error").isEmpty(); }, kPatienceMs));
  const int32_t troubleSeen = LoggerState.SampleCount;
  ASSERT_TRUE(AwaitSamples(troubleSeen + 4)) << "measuring goes on";
  EXPECT_EQ(form->Edit3->text(), QStringLiteral("+0021.7"));
  const QStringList errors = dialogs.Texts("error");
  ASSERT_EQ(errors.size(), 1) << "told once, not once a cycle: " << errors.join('|').toStdString();
  EXPECT_TRUE(errors[0].contains(QString::fromUtf8(c.told))) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].contains(QStringLiteral("qez1.txt"))) << errors[0].toStdString();

  switch (c.trouble) {
    case Trouble::Deleted:
      break;
    case Trouble::ReadOnly:
      ASSERT_EQ(disk->SetReadOnly(false), 0);
      break;
    case Trouble::DiskFull:
      ASSERT_TRUE(fs::remove("filler"));
      break;
  }
  const int32_t mended = LoggerState.SampleCount;
  ASSERT_TRUE(AwaitSamples(mended + 2));
  CloseWindow();  // the worker stops between cycles: every sample taken is in the log now

  const std::vector<int> numbers = WholeRecordNumbers("qez1.txt");
  ASSERT_FALSE(numbers.empty());
  EXPECT_GE(numbers.front(), first);
  EXPECT_LE(numbers.front(), first + (c.trouble == Trouble::Deleted ? 1 : 0));
  EXPECT_EQ(numbers.back(), LoggerState.SampleCount);
  for (std::size_t i = 1; i < numbers.size(); ++i) {
    ASSERT_EQ(numbers[i], numbers[i - 1] + 1) << "in order, none lost, none twice";
  }
  EXPECT_EQ(dialogs.Texts("error").size(), 1);
  const QStringList notices = dialogs.Texts("message");
  if (c.trouble == Trouble::Deleted) {
    EXPECT_EQ(notices.size(), 1) << "only the model's name at connect";
  } else {
    ASSERT_EQ(notices.size(), 2) << notices.join('|').toStdString();
    EXPECT_TRUE(notices[1].contains(QStringLiteral("can be written again")));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogTrouble,
    testing::Values(TroubleCase{"Deleted", Trouble::Deleted, "created anew"},
                    TroubleCase{"ReadOnly", Trouble::ReadOnly, "the disk is read-only"},
                    TroubleCase{"DiskFull", Trouble::DiskFull, "the disk is full"}),
    [](const testing::TestParamInfo<TroubleCase>& info) { return info.param.name; });

}  // namespace

// The logger as its own process: killed without warning in the middle of a measurement (as
// a power cut would end it), the log holds every record of the finished cycles and no broken
// line; ended by SIGTERM or SIGINT, it ends as Close does and frees its port; and a second
// copy started beside a measuring one takes neither its port nor its log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <QProcess>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/SerialLink.h"
#include "tests/support/EventWait.h"
#include "tests/support/LogText.h"
#include "tests/support/LoggerProcess.h"
#include "tests/support/MeterSim.h"
#include "tests/support/TempDir.h"

using templogger::test::MeterSim;

namespace {

// The number of complete records, after checking that every line is whole and numbered on.
int WholeRecords(const std::string& log) {
  std::size_t start = 0;
  int records = 0;
  for (std::size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = log.substr(start, end - start);
    if (line.empty() || line.rfind("VELMO - Temperature saving:  ", 0) == 0) continue;
    EXPECT_EQ(line.substr(0, line.find('\t')), std::to_string(records + 1)) << line;
    EXPECT_EQ(line.size(), std::to_string(records + 1).size() + 17) << line;
    ++records;
  }
  EXPECT_EQ(start, log.size()) << "no broken line at the end";
  return records;
}

enum class KillAt { RecordJustWritten, MidWait, SampleShown };

class PowerCut : public testing::TestWithParam<KillAt> {};

TEST_P(PowerCut, EveryRecordOfTheFinishedCyclesIsInTheLog) {
  TempWorkDir dir;
  MeterSim meter(METERSIM_PATH, {"--temp", "24.6"});
  LoggerProcess logger(dir.Path().string(), meter.linkPath(), {"press", "press"});
  ASSERT_TRUE(logger.Await(QStringLiteral("caption &Hold"))) << logger.Output().toStdString();
  const std::string log = dir.File("qez1.txt");

  int seen = 0;  // records known to be finished when the power went
  switch (GetParam()) {
    case KillAt::RecordJustWritten: {
      // Polled without the event loop's pauses, so the kill comes within moments of the
      // record's one write.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (ReadFile(log).find("\r\n2\t") == std::string::npos) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << logger.Output().toStdString();
      }
      seen = 2;
      break;
    }
    case KillAt::MidWait:
      ASSERT_TRUE(logger.Await(QStringLiteral("samples 2")));
      RunEventsFor(1000);
      seen = 2;
      break;
    case KillAt::SampleShown:
      // The count goes up just before its record is written: at the fourth count the third
      // cycle has finished.
      ASSERT_TRUE(logger.Await(QStringLiteral("samples 4")));
      seen = 3;
      break;
  }
  logger.Kill();

  const std::string after = ReadFile(log);
  ASSERT_EQ(after.rfind("VELMO - Temperature saving:  ", 0), 0u);
  EXPECT_GE(WholeRecords(after), seen);
  EXPECT_NE(after.find("\t+0024.6\r\n"), std::string::npos);
}

std::string MomentName(KillAt moment) {
  switch (moment) {
    case KillAt::RecordJustWritten:
      return "RecordJustWritten";
    case KillAt::MidWait:
      return "MidWait";
    case KillAt::SampleShown:
      return "SampleShown";
  }
  return "Unknown";
}

void PrintTo(KillAt moment, std::ostream* os) { *os << MomentName(moment); }

INSTANTIATE_TEST_SUITE_P(Moments, PowerCut,
                         testing::Values(KillAt::RecordJustWritten, KillAt::MidWait,
                                         KillAt::SampleShown),
                         [](const testing::TestParamInfo<KillAt>& info) {
                           return MomentName(info.param);
                         });

TEST(TwoCopies, TheSecondCannotTakeThePortTheFirstHolds) {
  TempWorkDir dir;
  std::filesystem::create_directory(dir.File("first"));
  std::filesystem::create_directory(dir.File("second"));
  MeterSim meter(METERSIM_PATH, {"--temp", "20.1"});
  LoggerProcess first(dir.File("first"), meter.linkPath(), {"press", "press"});
  ASSERT_TRUE(first.Await(QStringLiteral("samples 1"))) << first.Output().toStdString();

  LoggerProcess second(dir.File("second"), meter.linkPath(), {"press"});
  ASSERT_TRUE(second.Await(QStringLiteral("caption &Connect"))) << second.Output().toStdString();
  EXPECT_TRUE(second.Output().contains(QStringLiteral("message Warning !|Device not responding ")))
      << second.Output().toStdString();
  EXPECT_FALSE(second.Output().contains(QStringLiteral("Identifing device")));

  // The first goes on measuring undisturbed, into its own log.
  ASSERT_TRUE(first.Await(QStringLiteral("samples 3"))) << first.Output().toStdString();
  EXPECT_FALSE(first.Output().contains(QStringLiteral("beep")));
  first.Kill();
  EXPECT_GE(WholeRecords(ReadFile(dir.File("first/qez1.txt"))), 3);
  EXPECT_EQ(ReadFile(dir.File("second/qez1.txt")), "") << "the second never measured";
}

// A second copy started in the folder where the first records: the first's log keeps every
// byte, header and records alike, and the second says why it cannot measure there.
TEST(TwoCopies, TheSecondInTheSameFolderLeavesTheLogAlone) {
  TempWorkDir dir;
  MeterSim meter(METERSIM_PATH, {"--temp", "20.1"});
  MeterSim other(METERSIM_PATH, {"--temp", "30.2"});
  LoggerProcess first(dir.Path().string(), meter.linkPath(), {"press", "press"});
  ASSERT_TRUE(first.Await(QStringLiteral("samples 1"))) << first.Output().toStdString();

  LoggerProcess second(dir.Path().string(), other.linkPath(), {"press", "press"});
  ASSERT_TRUE(second.AwaitStart(QStringLiteral("caption "))) << second.Output().toStdString();
  EXPECT_TRUE(second.Output().contains(
      QStringLiteral("message Logger|Another logger is recording in this folder, into qez1.txt.")))
      << second.Output().toStdString();
  // Its button is disabled: the presses start nothing.
  EXPECT_FALSE(second.Output().contains(QStringLiteral("Identifing device")));
  EXPECT_TRUE(second.Output().contains(QStringLiteral("caption &Connect")));

  ASSERT_TRUE(first.Await(QStringLiteral("samples 4"))) << first.Output().toStdString();
  first.Kill();
  const std::string log = ReadFile(dir.File("qez1.txt"));
  ASSERT_EQ(log.rfind("VELMO - Temperature saving:  ", 0), 0u) << "the header is still there";
  EXPECT_GE(WholeRecords(log), 4);
  EXPECT_EQ(log.find("+0030.2"), std::string::npos);
  // The first's log and its events file (its start), nothing kept, nothing added.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"qez1.events.txt", "qez1.txt"}));
  EXPECT_EQ(ReadFile(dir.File("qez1.events.txt")).find("PROGRAM-START"),
            ReadFile(dir.File("qez1.events.txt")).rfind("PROGRAM-START"))
      << "the second wrote no start of its own there";
}

// Whether the terminal at `path` is in exclusive use, as an ended logger must not leave it.
bool ExclusiveUse(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return true;  // refused: as bad
  int exclusive = 0;
  const bool asked = ioctl(fd, TIOCGEXCL, &exclusive) == 0;
  close(fd);
  return !asked || exclusive != 0;
}

class EndedBySignal : public testing::TestWithParam<int> {};

// SIGTERM (a logout) and SIGINT (Ctrl-C) end the logger as Close does: at once, with every
// record whole, and with the port out of exclusive use and unlocked, so the next program can
// take it.
TEST_P(EndedBySignal, EndsAsCloseDoesAndFreesThePort) {
  TempWorkDir dir;
  MeterSim meter(METERSIM_PATH, {"--temp", "24.6", "--delay", "300"});
  LoggerProcess logger(dir.Path().string(), meter.linkPath(), {"press", "press"});
  ASSERT_TRUE(logger.Await(QStringLiteral("samples 2"))) << logger.Output().toStdString();
  ASSERT_TRUE(ExclusiveUse(meter.linkPath())) << "in use while measuring";

  logger.Signal(GetParam());
  ASSERT_TRUE(logger.AwaitExit(10000)) << "ended within a cycle";
  EXPECT_TRUE(logger.ExitedNormally());
  EXPECT_EQ(logger.ExitStatus(), 0);
  EXPECT_EQ(logger.ErrorOutput().indexOf(QStringLiteral("lost")), -1);
  EXPECT_GE(WholeRecords(ReadFile(dir.File("qez1.txt"))), 2);
  EXPECT_FALSE(ExclusiveUse(meter.linkPath()));
  const int again = OpenMeterPort({meter.linkPath()}, 1);
  EXPECT_GT(again, 0) << "the port is free";
  CloseMeterPort(again);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM  ? "Term"
                                              : info.param == SIGINT ? "Int"
                                                                     : "Hangup");
                         });

// Under a file-size limit (ulimit -f) the log's write past it fails rather than the signal
// killing the logger: the readings are held back as on a full disk, the log keeps whole lines,
// and an ending lists the readings it could not write instead of losing them without a trace.
TEST(FileSizeLimit, ReadingsPastItAreHeldBackAndTheLoggerLives) {
  TempWorkDir dir;
  MeterSim meter(METERSIM_PATH, {"--temp", "24.6"});
  // The header and three records fit; the fourth meets the limit.
  constexpr rlim_t kLimit = 40 + 3 * 20;
  LoggerProcess logger(dir.Path().string(), meter.linkPath(), {"press", "press"}, [] {
    const rlimit fileSize{kLimit, kLimit};
    setrlimit(RLIMIT_FSIZE, &fileSize);
  });
  ASSERT_TRUE(logger.Await(QStringLiteral("samples 6"), 30000)) << logger.Output().toStdString();
  ASSERT_TRUE(logger.Running()) << "not killed by SIGXFSZ";
  const std::string log = ReadFile(dir.File("qez1.txt"));
  EXPECT_LE(log.size(), kLimit);
  const int written = WholeRecords(log);
  EXPECT_GE(written, 1);
  EXPECT_TRUE(logger.AwaitStart(QStringLiteral("error ")))
      << "the user is told: " << logger.Output().toStdString();
  EXPECT_TRUE(logger.Output().contains(QStringLiteral("file-size limit")))
      << logger.Output().toStdString();

  logger.Signal(SIGTERM);
  ASSERT_TRUE(logger.AwaitExit(10000));
  EXPECT_TRUE(logger.ExitedNormally());
  EXPECT_EQ(logger.ExitStatus(), 0);
  const QString lost = logger.ErrorOutput();
  EXPECT_TRUE(lost.contains(QStringLiteral("could not be written to the log")))
      << lost.toStdString();
  // The first record past the limit is listed, numbered on from the last one written.
  EXPECT_TRUE(lost.contains(QStringLiteral("\n%1\t").arg(written + 1))) << lost.toStdString();
}

}  // namespace

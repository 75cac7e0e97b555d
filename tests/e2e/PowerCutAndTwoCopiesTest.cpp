// The logger as its own process: killed without warning in the middle of a measurement (as
// a power cut would end it), the log holds every record of the finished cycles and no broken
// line; and a second copy started beside a measuring one cannot take its port.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <QProcess>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/EventWait.h"
#include "tests/support/LogText.h"
#include "tests/support/MeterSim.h"
#include "tests/support/TempDir.h"

using templogger::test::MeterSim;

namespace {

// One copy of the logger, started in `workDir` with `ports` as its port list, pressing its
// connection button once per "press" in `args`.
class Logger {
 public:
  Logger(const std::string& workDir, const std::string& ports, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TEMPLOGGER_PORTS"), QString::fromStdString(ports));
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(QString::fromStdString(workDir));
    process_.start(QStringLiteral(LOGGER_DRIVER_PATH), args);
  }
  ~Logger() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  // True once it has printed `line` exactly; the output read so far is kept in Output().
  bool Await(const QString& line, int timeoutMs = 20000) {
    return WaitUntil(
        [&] {
          output_ += QString::fromUtf8(process_.readAllStandardOutput());
          return output_.split('\n').contains(line);
        },
        timeoutMs);
  }
  const QString& Output() const { return output_; }
  void Kill() {
    ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
    process_.waitForFinished(5000);
  }
  bool Running() const { return process_.state() == QProcess::Running; }

 private:
  QProcess process_;
  QString output_;
};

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
  Logger logger(dir.Path().string(), meter.linkPath(), {"press", "press"});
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
      ASSERT_TRUE(logger.Await(QStringLiteral("samples 3")));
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
  Logger first(dir.File("first"), meter.linkPath(), {"press", "press"});
  ASSERT_TRUE(first.Await(QStringLiteral("samples 1"))) << first.Output().toStdString();

  Logger second(dir.File("second"), meter.linkPath(), {"press"});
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

}  // namespace

// The program started to work alone, as from an autostart entry or a service: with --measure
// it finds the meter and records with nobody at the window, telling on standard error what
// it would otherwise have shown in boxes; a meter that is not there yet is found by a later
// scan.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Startup.h"
#include "app/UnattendedStart.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/EventWait.h"
#include "tests/support/LogText.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/MeterSim.h"
#include "tests/support/TempDir.h"
#include "ui/UnattendedDialogs.h"

using templogger::test::MeterSim;

namespace {

// The installed program, started from one folder to work in another, with `ports` as its
// port list; its standard error is gathered as it comes.
class UnattendedProgram {
 public:
  UnattendedProgram(const std::string& workDir, const std::string& ports, int rescanMs = 0) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TEMPLOGGER_PORTS"), QString::fromStdString(ports));
    if (rescanMs > 0) {
      env.insert(QStringLiteral("TEMPLOGGER_TEST_RESCAN_MS"), QString::number(rescanMs));
    }
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(QString::fromStdString(startDir_.Path().string()));
    process_.start(QStringLiteral(TEMPLOGGER_PATH),
                   {QStringLiteral("--measure"), QStringLiteral("--workdir"),
                    QString::fromStdString(workDir)});
  }
  ~UnattendedProgram() {
    process_.terminate();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(5000);
  }

  bool Running() const { return process_.state() == QProcess::Running; }
  const QString& Errors() {
    errors_ += QString::fromLocal8Bit(process_.readAllStandardError());
    return errors_;
  }
  bool AwaitError(const QString& text, int timeoutMs = 20000) {
    return WaitUntil([&] { return Errors().contains(text); }, timeoutMs);
  }
  // Nothing is written where it was started from: everything goes to the work folder.
  bool StartFolderUntouched() const { return std::filesystem::is_empty(startDir_.Path()); }

 private:
  TempWorkDir startDir_;
  QProcess process_;
  QString errors_;
};

std::vector<std::string> Records(const TempWorkDir& dir) {
  std::error_code absent;
  if (!std::filesystem::exists(dir.File("qez1.txt"), absent)) return {};
  return LogRecordLines(ReadFile(dir.File("qez1.txt")));
}

TEST(UnattendedStart, MeasureReachesTheFirstRecordWithNoInput) {
  TempWorkDir work;
  MeterSim meter(METERSIM_PATH, {"--temp", "24.6"});
  UnattendedProgram program(work.Path().string(), meter.linkPath());
  ASSERT_TRUE(WaitUntil([&] { return !Records(work).empty(); }, 30000))
      << program.Errors().toStdString();
  const std::vector<std::string> records = Records(work);
  // The same record as a measurement started by hand: count, time, reading.
  EXPECT_EQ(records[0].rfind("1\t", 0), 0u) << records[0];
  EXPECT_EQ(records[0].substr(records[0].size() - 8), "\t+0024.6") << records[0];
  EXPECT_EQ(ReadFile(work.File("qez1.txt")).rfind("VELMO - Temperature saving:  ", 0), 0u);
  // The model's box was told, not shown.
  EXPECT_TRUE(program.Errors().contains(QStringLiteral("templogger: Identifing device  : ")))
      << program.Errors().toStdString();
  EXPECT_TRUE(program.Running());
  EXPECT_TRUE(program.StartFolderUntouched());
}

TEST(UnattendedStart, AMeterThatComesLaterIsFoundByTheNextScan) {
  TempWorkDir work;
  TempWorkDir links;
  const std::string link = links.File("meter");
  UnattendedProgram program(work.Path().string(), link, 1000);
  // The first scan finds nothing, says so where a person would look, and waits.
  ASSERT_TRUE(program.AwaitError(QStringLiteral("templogger: no meter found; the next scan is in")))
      << program.Errors().toStdString();
  EXPECT_TRUE(
      program.Errors().contains(QStringLiteral("templogger: Warning !: Device not responding")))
      << program.Errors().toStdString();
  EXPECT_TRUE(program.Running());
  EXPECT_TRUE(Records(work).empty());

  MeterSim meter(METERSIM_PATH, {"--temp", "21.5"}, link);
  ASSERT_TRUE(WaitUntil([&] { return !Records(work).empty(); }, 30000))
      << program.Errors().toStdString();
  EXPECT_EQ(Records(work)[0].substr(Records(work)[0].size() - 8), "\t+0021.5");
  EXPECT_TRUE(program.Running());
}

// Standard error into a pipe whose reader has gone (a journal restarted, `templogger 2>&1 |
// head -1`): the next message fails to be written, and the program goes on and ends as asked.
TEST(UnattendedStart, StandardErrorIntoAClosedPipeEndsNothing) {
  TempWorkDir work;
  ChildProgram program(
      {"env", "TEMPLOGGER_PORTS=" + work.File("no-meter"), "TEMPLOGGER_TEST_RESCAN_MS=200",
       TEMPLOGGER_PATH, "--measure", "--workdir", work.Path().string()},
      ChildProgram::Errors::Read);
  ASSERT_TRUE(program.Started());
  EXPECT_NE(program.ReadLine(), "") << "it says that no meter answered";
  program.CloseOutput();
  // Scans go on every 200 ms, each one saying so into the closed pipe.
  RunEventsFor(1500);
  EXPECT_EQ(program.End(SIGTERM), 0) << "alive until told to end, and ended as asked";
}

// The window of an unattended start, as the program builds it, with the fixture's scripted
// dialogs behind the unattended ones: what reaches them is what a person would have seen.
class UnattendedWindow : public LoggerFixture {
 protected:
  TForm1& StartUnattended(bool measure) {
    form = StartLogger(unattended, TheClock());
    start = std::make_unique<UnattendedStart>(*form, unattended, measure);
    start->Begin();
    return *form;
  }
  QString Caption() const { return form->windowTitle(); }

  // Members of this class outlive the window, which the fixture closes in TearDown.
  std::unique_ptr<UnattendedStart> start;
  UnattendedDialogs unattended{dialogs, [this](const QString& line) {
                                 if (start) start->Note(line);
                               }};
};

TEST_F(UnattendedWindow, NoMeterIsToldInTheCaptionAndNoBoxWaits) {
  SetPorts("/nonexistent/meter");
  StartUnattended(true);
  const QString before = Caption();
  ASSERT_TRUE(
      WaitUntil([&] { return Caption().contains(QStringLiteral("no meter found")); }, kPatienceMs))
      << Caption().toStdString();
  EXPECT_EQ(Caption(), before + QStringLiteral("  -  no meter found; the next scan is in 60 "
                                               "seconds"));
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text.toStdString();
  EXPECT_EQ(form->OpenComm->text(), QStringLiteral("&Connect"));
  EXPECT_FALSE(unattended.Attended());
  EXPECT_EQ(start->RescanMs(), 60 * 1000);
}

TEST_F(UnattendedWindow, ConnectAloneFindsTheMeterAndLeavesMeasuringToAPerson) {
  UseFakeClock(kMeterShare);
  AddMeter();
  StartUnattended(false);
  const QString before = Caption();
  ASSERT_TRUE(WaitUntil([&] { return unattended.Attended(); }, kPatienceMs));
  EXPECT_EQ(form->OpenComm->text(), QStringLiteral("&Measure"));
  // The model's box was told, not shown, and the caption is the window's own again.
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text.toStdString();
  EXPECT_EQ(Caption(), before);
  // From now on a person is there: the window's boxes are shown again.
  EXPECT_TRUE(Measure());
  ASSERT_TRUE(AwaitSamples(1));
}

TEST_F(UnattendedWindow, MeasureStartsMeasuringAndThePersonCanHold) {
  UseFakeClock(kMeterShare);
  AddMeter();
  StartUnattended(true);
  ASSERT_TRUE(
      WaitUntil([&] { return form->OpenComm->text() == QStringLiteral("&Hold"); }, kPatienceMs));
  EXPECT_TRUE(unattended.Attended());
  ASSERT_TRUE(AwaitSamples(1));
  EXPECT_TRUE(HoldUntilResting());
  EXPECT_EQ(form->OpenComm->text(), QStringLiteral("&Resume"));
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace

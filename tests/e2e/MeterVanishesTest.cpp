// A meter whose device goes away in the middle of a measurement, as when a USB adapter is
// pulled out: the window keeps answering, the worker neither dies nor spins, the log keeps
// every record taken, and when the device comes back at the same path the recording goes on
// by itself, in the same log, numbered on.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "core/AcquisitionWorker.h"
#include "core/Clock.h"
#include "core/LoggerState.h"
#include "tests/support/EventWait.h"
#include "tests/support/LogText.h"
#include "tests/support/MeterSim.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "ui/RS_23.h"

using templogger::test::MeterSim;

namespace {

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The longest time a click on the About command waited to be answered (its message shown),
// over `milliseconds` of running the event loop: what a user's click would wait.
qint64 WorstClickDelay(TForm1& form, ScriptedDialogs& dialogs, int milliseconds) {
  qint64 worst = 0;
  QElapsedTimer total;
  total.start();
  while (total.elapsed() < milliseconds) {
    const std::size_t shown = dialogs.shown.size();
    QElapsedTimer clicked;
    clicked.start();
    // Queued as a click is: it waits for whatever the window's thread is doing.
    QTimer::singleShot(0, form.Oprogramie1, &QAction::trigger);
    WaitUntil([&] { return dialogs.shown.size() > shown; }, 5000);
    EXPECT_EQ(dialogs.shown.back().title, QStringLiteral("O programie... "));
    worst = std::max(worst, clicked.elapsed());
    RunEventsFor(50);
  }
  return worst;
}

class MeterVanishes : public testing::Test {
 protected:
  void SetUp() override {
    ResetLoggerState();
    meter = std::make_unique<MeterSim>(METERSIM_PATH, std::vector<std::string>{"--temp", "22.2"});
    setenv("TEMPLOGGER_PORTS", meter->linkPath().c_str(), 1);
    form = StartLogger(dialogs, clock);
    form->OpenComm->click();
    ASSERT_EQ(form->OpenComm->text(), QStringLiteral("&Measure"));
    form->OpenComm->click();
    ASSERT_TRUE(WaitUntil([] { return LoggerState.SampleCount >= 2; }, 20000));
  }
  void TearDown() override {
    form.reset();
    unsetenv("TEMPLOGGER_PORTS");
  }

  bool CaptionSaysGone() const {
    return form->windowTitle().contains(QStringLiteral("meter disconnected"));
  }

  TempWorkDir dir;
  ScriptedDialogs dialogs;
  SystemClock clock;
  std::unique_ptr<MeterSim> meter;
  std::unique_ptr<TForm1> form;
};

TEST_F(MeterVanishes, WindowAnswersWorkerWaitsAndTheLogKeepsEveryRecord) {
  meter->unplug();
  ASSERT_TRUE(WaitUntil([&] { return CaptionSaysGone(); }, 6000));
  EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Logger.       qez1.txt")));
  EXPECT_TRUE(form->windowTitle().contains(QString::fromStdString(meter->linkPath())));
  const int32_t count = LoggerState.SampleCount;
  const int beeps = dialogs.beeps;

  const double cpuBefore = ProcessCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  EXPECT_LT(WorstClickDelay(*form, dialogs, 6000), 200) << "a click must be answered at once";
  const double cpuShare = (ProcessCpuSeconds() - cpuBefore) / (wall.elapsed() / 1000.0);
  EXPECT_LT(cpuShare, 0.25) << "the worker must wait between its tries, not spin";
  EXPECT_GE(dialogs.beeps, beeps + 2) << "the worker goes on, a try and a beep each cycle";
  EXPECT_LE(dialogs.beeps, beeps + 4);
  EXPECT_TRUE(form->Worker()->Running());
  EXPECT_EQ(LoggerState.SampleCount, count);
  EXPECT_EQ(form->Edit3->text(), QStringLiteral("+0022.2")) << "the last reading stays shown";

  form->OpenComm->click();
  ASSERT_TRUE(WaitUntil([&] { return form->Plik1->isEnabled(); }, 3000)) << "Hold works";
  dialogs.confirmAnswer = true;
  form->Zakocz1->trigger();
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(form->Worker()->Running());

  const std::vector<std::string> records = LogRecordLines(ReadFile("qez1.txt"));
  ASSERT_EQ(records.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(records[i], std::to_string(i + 1) + "\t" +
                              records[i].substr(records[i].find('\t') + 1, 8) + "\t+0022.2");
  }
}

TEST_F(MeterVanishes, DeviceBackAtTheSamePathResumesTheRecordingInTheSameLog) {
  meter->unplug();
  ASSERT_TRUE(WaitUntil([&] { return CaptionSaysGone(); }, 6000));
  RunEventsFor(2500);  // at least one try to reopen it has failed
  const int32_t count = LoggerState.SampleCount;

  // Plugged in again: a new device behind the same path.
  MeterSim back(METERSIM_PATH, {"--temp", "23.5"}, meter->linkPath());
  QElapsedTimer sinceBack;
  sinceBack.start();
  ASSERT_TRUE(WaitUntil([&] { return LoggerState.SampleCount > count; }, 8000))
      << "measuring resumes by itself";
  EXPECT_LT(sinceBack.elapsed(), 2 * 2000 + 1500) << "within two cycles";
  ASSERT_TRUE(WaitUntil([&] { return !CaptionSaysGone(); }, 2000));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Logger.       qez1.txt"));
  ASSERT_TRUE(WaitUntil([&] { return LoggerState.SampleCount >= count + 2; }, 6000));
  form.reset();

  const std::vector<std::string> records = LogRecordLines(ReadFile("qez1.txt"));
  ASSERT_GE(records.size(), static_cast<std::size_t>(count + 2));
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].substr(0, records[i].find('\t')), std::to_string(i + 1));
    const std::string reading = records[i].substr(records[i].rfind('\t') + 1);
    EXPECT_EQ(reading, static_cast<int32_t>(i) < count ? "+0022.2" : "+0023.5") << records[i];
  }
}

}  // namespace

// A meter whose device goes away in the middle of a measurement, as when a USB adapter is
// pulled out: the window keeps answering, the worker neither dies nor spins, the log keeps
// every record taken, and when the device comes back at the same path the recording goes on
// by itself, in the same log, numbered on. The cycle's waits run ten times faster than real;
// the window's answers and the worker's share of the processor are measured in real time.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/AcquisitionWorker.h"
#include "core/LoggerState.h"
#include "files/LocaleFormats.h"
#include "tests/support/EventWait.h"
#include "tests/support/LogText.h"
#include "tests/support/LoggerFixture.h"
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

class MeterVanishes : public LoggerFixture {
 protected:
  MeterVanishes() { UseFakeClock(kMeterShare); }
  void SetUp() override {
    AddMeter({"--temp", "22.2"});
    ASSERT_TRUE(StartMeasuring(2));
  }

  bool CaptionSaysGone() const {
    return form->windowTitle().contains(QStringLiteral("meter disconnected"));
  }

  // How many cycles' waits of 1.95 s have passed on the clock since `from`.
  double CyclesSince(DateTime from) { return (Fake().Now() - from) * 86400 / 1.95; }
};

TEST_F(MeterVanishes, WindowAnswersWorkerWaitsAndTheLogKeepsEveryRecord) {
  Meter().unplug();
  ASSERT_TRUE(WaitUntil([&] { return CaptionSaysGone(); }, 6000));
  EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Logger.       qez1.txt")));
  EXPECT_TRUE(form->windowTitle().contains(QString::fromStdString(Meter().linkPath())));
  const int32_t count = LoggerState.SampleCount;
  const int beeps = dialogs.beeps;
  const DateTime from = Fake().Now();

  const double cpuBefore = ProcessCpuSeconds();
  QElapsedTimer wall;
  wall.start();
  EXPECT_LT(WorstClickDelay(*form, dialogs, 6000), 200) << "a click must be answered at once";
  const double cpuShare = (ProcessCpuSeconds() - cpuBefore) / (wall.elapsed() / 1000.0);
  EXPECT_LT(cpuShare, 0.25) << "the worker must wait between its tries, not spin";
  const double cycles = CyclesSince(from);
  EXPECT_GE(dialogs.beeps, beeps + 2) << "the worker goes on, a try and a beep each cycle";
  EXPECT_GE(dialogs.beeps - beeps, cycles - 2) << "a try and a beep each cycle";
  EXPECT_LE(dialogs.beeps - beeps, cycles + 1) << "one try a cycle, each followed by its wait";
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
  Meter().unplug();
  ASSERT_TRUE(WaitUntil([&] { return CaptionSaysGone(); }, 6000));
  // At least one try to reopen it has failed: after the failed exchange's beep, one a try.
  const int beepsWhenGone = dialogs.beeps;
  ASSERT_TRUE(WaitUntil([&] { return dialogs.beeps >= beepsWhenGone + 2; }, kPatienceMs));
  const int32_t count = LoggerState.SampleCount;

  // Plugged in again: a new device behind the same path.
  MeterSim back(METERSIM_PATH, {"--temp", "23.5"}, Meter().linkPath());
  const DateTime backAt = Fake().Now();
  ASSERT_TRUE(WaitUntil([&] { return LoggerState.SampleCount > count; }, 8000))
      << "measuring resumes by itself";
  ASSERT_TRUE(WaitUntil([&] { return !CaptionSaysGone(); }, 2000));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Logger.       qez1.txt"));
  ASSERT_TRUE(WaitUntil([&] { return LoggerState.SampleCount >= count + 2; }, 6000));
  CloseWindow();

  const std::vector<std::string> records = LogRecordLines(ReadFile("qez1.txt"));
  ASSERT_GE(records.size(), static_cast<std::size_t>(count + 2));
  // Within two cycles of 1.95 s, the records' times being whole seconds.
  const std::string resumedAt = records[count].substr(records[count].find('\t') + 1, 8);
  EXPECT_LE(SecondsOfDay(resumedAt) - SecondsOfDay(FormatLongTime(backAt)), 2 * 1.95 + 1)
      << "within two cycles: plugged in at " << FormatLongTime(backAt) << ", resumed at "
      << resumedAt;
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].substr(0, records[i].find('\t')), std::to_string(i + 1));
    const std::string reading = records[i].substr(records[i].rfind('\t') + 1);
    EXPECT_EQ(reading, static_cast<int32_t>(i) < count ? "+0022.2" : "+0023.5") << records[i];
  }
}

}  // namespace

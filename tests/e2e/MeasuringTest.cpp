// End to end, as a user meets it: the logger's window, meter simulators on pseudo-terminals as
// the port list, and the log on disk, with the cycle's waits ten times faster than real where
// what a test checks allows it. Connect finds the meter behind a silent port, Measure logs and
// shows readings; hold, save-as, resume, a silent or vanished meter and every way of ending the
// program.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QRegularExpression>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/AcquisitionWorker.h"
#include "core/LoggerState.h"
#include "core/SerialLink.h"
#include "files/LocaleFormats.h"
#include "tests/support/EventWait.h"
#include "tests/support/LogText.h"
#include "tests/support/LoggerFixture.h"
#include "ui/RS_23.h"
#include "ui/StatusLine.h"

namespace {

class Measuring : public LoggerFixture {
 protected:
  Measuring() { UseFakeClock(kMeterShare); }

  // A silent port first, then the meter, as the only ports of the system.
  void Start(std::vector<std::string> meterArgs) {
    AddMeter({"--silent"});
    AddMeter(std::move(meterArgs));
    StartWindow().CheckBox1->setChecked(true);
  }
};

struct ModelCase {
  const char* model;
  const char* temp;
  const char* reading;
};

class EachModel : public Measuring, public testing::WithParamInterface<ModelCase> {};

TEST_P(EachModel, ConnectFindsTheMeterAndMeasureLogsShowsAndPlots) {
  const ModelCase& c = GetParam();
  Start({"--model", c.model, "--temp", c.temp});
  form->Edit6->setText(QStringLiteral("bench 3"));
  ASSERT_TRUE(ConnectAndMeasure());

  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Identifing device  :"));
  EXPECT_EQ(dialogs.shown[0].text, QString::fromLatin1(c.model));
  EXPECT_FALSE(form->Plik1->isEnabled());
  EXPECT_FALSE(form->Otwrz1->isEnabled());
  EXPECT_EQ(form->Chart().TitleLine(0),
            QStringLiteral("Chart from ") +
                QString::fromStdString(FormatShortDate(TheClock().Now())) +
                QStringLiteral("  bench 3"));

  ASSERT_TRUE(AwaitSamples(3));
  ASSERT_TRUE(WaitUntil([&] { return form->Series1->dataCount() >= 3; }));
  CloseWindow();  // closes the window: the worker stops, then the port closes

  const std::string log = ReadFile("qez1.txt");
  const std::string header = "VELMO - Temperature saving:  " + FormatShortDate(TheClock().Now());
  ASSERT_EQ(log.substr(0, header.size() + 4), header + "\r\n\r\n");
  const std::vector<std::string> records = LogRecordLines(log);
  ASSERT_GE(records.size(), 3u);
  const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string prefix = std::to_string(i + 1) + "\t";
    ASSERT_EQ(records[i].substr(0, prefix.size()), prefix) << records[i];
    EXPECT_TRUE(time.match(QString::fromStdString(records[i].substr(prefix.size(), 8))).hasMatch())
        << records[i];
    EXPECT_EQ(records[i].substr(prefix.size() + 8), std::string("\t") + c.reading);
  }
  EXPECT_EQ(LoggerState.PortHandle, kInvalidPort);
}

INSTANTIATE_TEST_SUITE_P(Models, EachModel,
                         testing::Values(ModelCase{"KAV-5xx", "23.4", "+0023.4"},
                                         ModelCase{"P-330", "-5.2", "-0005.2"},
                                         ModelCase{"P-310", "21.3", "+0021.3"}),
                         [](const auto& info) {
                           return std::string(info.param.model).substr(0, 1) +
                                  std::to_string(info.index);
                         });

TEST_F(Measuring, DisplayAndChartFollowTheReadings) {
  UseSystemClock();  // the axis must reach the time of day
  Start({"--temp", "26.0"});
  form->CheckBox3->setChecked(true);
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(AwaitSamples(1));
  ASSERT_TRUE(WaitUntil([&] { return form->Edit3->text() == QStringLiteral("+0026.0"); }));
  EXPECT_TRUE(form->Label6->isVisible());
  EXPECT_EQ(form->Edit3->palette().color(QPalette::Base), QColor(255, 0, 0));
  EXPECT_FALSE(form->Chart().BottomAutomatic());
  EXPECT_LE(form->Chart().BottomMinimum(), LoggerState.MeasureStart + 1e-9);
  EXPECT_GE(form->Chart().BottomMaximum(), SystemNow() - 1.0 / 86400);
  EXPECT_DOUBLE_EQ(form->Series1->data()->at(0)->value, 26.0);
}

// A meter that reports a fault ("  Err  ", in its seven columns) in place of two readings: the
// records hold its text as it came and the display shows it, but the chart has gaps there, not
// 0 degrees, and the alarm neither falls to a false low alarm nor clears.
TEST_F(Measuring, FaultReportedByTheMeterIsLoggedButIsNoTemperature) {
  // The scan's query is the meter's first: measuring asks from the second on.
  Start({"--temp", "26.0", "--text", "  Err  ", "--text-queries", "3:2"});
  form->CheckBox3->setChecked(true);
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(WaitUntil([&] { return form->Edit3->text() == QStringLiteral("  Err  "); }));
  EXPECT_EQ(form->Edit3->palette().color(QPalette::Base), QColor(255, 0, 0));
  EXPECT_TRUE(form->Label6->isVisible());
  ASSERT_TRUE(AwaitSamples(4));
  ASSERT_TRUE(WaitUntil([&] { return form->Series1->dataCount() >= 4; }));
  EXPECT_TRUE(dialogs.Texts("error").isEmpty());

  std::vector<double> values;
  for (auto point = form->Series1->data()->constBegin(); point != form->Series1->data()->constEnd();
       ++point) {
    values.push_back(point->value);
  }
  EXPECT_EQ(values[0], 26.0);
  EXPECT_TRUE(std::isnan(values[1]) && std::isnan(values[2])) << "gaps, not 0 degrees";
  EXPECT_EQ(values[3], 26.0);
  CloseWindow();
  const std::vector<std::string> records = LogRecordLines(ReadFile("qez1.txt"));
  ASSERT_GE(records.size(), 4u);
  const char* const readings[] = {"\t+0026.0", "\t  Err  ", "\t  Err  ", "\t+0026.0"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(records[i].substr(records[i].rfind('\t')), readings[i]) << records[i];
  }
}

// Hold stops the records; save-as while held copies the log, and after resume the records go
// on in the new file, numbered on.
TEST_F(Measuring, HoldSaveAsResumeContinuesTheNumberingInTheNewFile) {
  Start({"--temp", "20.5"});
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(AwaitSamples(2));
  form->OpenComm->click();
  EXPECT_EQ(form->OpenComm->text(), QStringLiteral("&Resume"));
  ASSERT_TRUE(WaitUntil([&] { return form->Plik1->isEnabled(); }));
  EXPECT_TRUE(form->Worker()->AtRest());
  EXPECT_FALSE(form->Otwrz1->isEnabled());

  const int32_t heldAt = LoggerState.SampleCount;
  const std::string atHold = ReadFile("qez1.txt");
  RunEventsFor(1000);  // some five cycles' time at this clock
  EXPECT_EQ(LoggerState.SampleCount, heldAt);
  EXPECT_EQ(ReadFile("qez1.txt"), atHold);

  const std::string saved = dir.File("saved.txt");
  dialogs.fileAnswers.push_back(QString::fromStdString(saved));
  form->Zapisz1->trigger();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Logger.     ") + QString::fromStdString(saved));
  EXPECT_EQ(ReadFile(saved), atHold);

  form->OpenComm->click();
  EXPECT_EQ(form->OpenComm->text(), QStringLiteral("&Hold"));
  EXPECT_FALSE(form->Plik1->isEnabled());
  ASSERT_TRUE(AwaitSamples(heldAt + 2));
  CloseWindow();

  EXPECT_EQ(ReadFile("qez1.txt"), atHold);
  const std::vector<std::string> records = LogRecordLines(ReadFile(saved));
  ASSERT_GE(records.size(), static_cast<std::size_t>(heldAt + 2));
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].substr(0, records[i].find('\t')), std::to_string(i + 1));
  }
}

// A meter that falls silent gives beeps and no records; the display keeps its last reading,
// dimmed, and the caption says since when the meter has not answered, until it answers again.
TEST_F(Measuring, SilentMeterBeepsLogsNothingAndShowsItsReadingIsOld) {
  Start({"--temp", "19.0"});
  ASSERT_TRUE(ConnectAndMeasure());
  const QString caption = form->windowTitle();
  ASSERT_TRUE(AwaitSamples(1));
  ASSERT_TRUE(WaitUntil([&] { return form->Edit3->text() == QStringLiteral("+0019.0"); }));
  const QColor live = form->Edit3->palette().color(QPalette::Text);
  ASSERT_TRUE(Meter().signal(SIGUSR1));
  // A cycle already under way may still bring its sample; the first beep ends it.
  const int beepsBefore = dialogs.beeps;
  ASSERT_TRUE(WaitUntil([&] { return dialogs.beeps > beepsBefore; }, kPatienceMs));
  const int32_t count = LoggerState.SampleCount;
  const int beeps = dialogs.beeps;
  ASSERT_TRUE(WaitUntil([&] { return dialogs.beeps >= beeps + 2; }, kPatienceMs));
  EXPECT_EQ(LoggerState.SampleCount, count);
  EXPECT_EQ(form->Edit3->text(), QStringLiteral("+0019.0"));
  const std::vector<std::string> records = LogRecordLines(ReadFile("qez1.txt"));
  ASSERT_EQ(records.size(), static_cast<std::size_t>(count));

  // Since the time of the last reading, as the log has it.
  const std::string last = records.back();
  const std::string lastTime = last.substr(last.find('\t') + 1, 8);
  EXPECT_EQ(form->windowTitle(),
            caption + QStringLiteral("  -  no reply since ") + QString::fromStdString(lastTime));
  EXPECT_NE(form->Edit3->palette().color(QPalette::Text), live);

  ASSERT_TRUE(Meter().signal(SIGUSR1));
  ASSERT_TRUE(AwaitSamples(count + 1));
  ASSERT_TRUE(WaitUntil([&] { return form->windowTitle() == caption; }));
  EXPECT_EQ(form->Edit3->palette().color(QPalette::Text), live);
}

// The line under the chart through a measurement: the meter and its port, the readings and
// for how long, the last one's age, dimmed while the meter is silent and while held. Held, the
// display is dimmed in its plain colours and shows no live alarm.
TEST_F(Measuring, TheStatusLineFollowsTheMeasurement) {
  Start({"--temp", "30.0"});
  form->Edit4->setText(QStringLiteral("25"));
  form->Edit5->setText(QStringLiteral("10"));
  form->CheckBox3->setChecked(true);
  EXPECT_EQ(form->Status().Text(), QStringLiteral("Not measuring"));
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(AwaitSamples(3));
  const QString meter = QString::fromStdString(LoggerState.ModelName) + QStringLiteral(" on ") +
                        QString::fromStdString(LoggerState.PortName);
  const auto status = [&] {
    form->ShowStatus();
    return form->Status().Text();
  };
  EXPECT_TRUE(status().startsWith(meter + QStringLiteral(" · Measuring · ")))
      << status().toStdString();
  EXPECT_TRUE(
      status().contains(QStringLiteral("%1 readings in ").arg(LoggerState.SampleCount.load())))
      << status().toStdString();
  EXPECT_TRUE(status().contains(QStringLiteral(" · last reading "))) << status().toStdString();
  EXPECT_FALSE(form->Status().AgeDimmed());
  EXPECT_TRUE(form->Label6->isVisible()) << "a live alarm";
  const QColor liveText = form->Presenter().DisplayText();
  const QColor alarmBackground = form->Presenter().DisplayBackground();

  ASSERT_TRUE(Meter().signal(SIGUSR1));
  const int beeps = dialogs.beeps;
  ASSERT_TRUE(WaitUntil([&] { return dialogs.beeps > beeps; }, kPatienceMs));
  EXPECT_TRUE(status().contains(QStringLiteral(" · Measuring · "))) << status().toStdString();
  EXPECT_TRUE(form->Status().AgeDimmed()) << "the meter is silent";
  const int32_t count = LoggerState.SampleCount;
  ASSERT_TRUE(Meter().signal(SIGUSR1));
  ASSERT_TRUE(AwaitSamples(count + 1));
  status();
  EXPECT_FALSE(form->Status().AgeDimmed()) << "it answers again";

  ASSERT_TRUE(HoldUntilResting());
  EXPECT_TRUE(status().startsWith(meter + QStringLiteral(" · Held · "))) << status().toStdString();
  EXPECT_TRUE(form->Status().AgeDimmed());
  EXPECT_TRUE(form->Presenter().Held());
  EXPECT_FALSE(form->Label6->isVisible()) << "no live alarm while held";
  EXPECT_NE(form->Presenter().DisplayText(), liveText);
  EXPECT_NE(form->Presenter().DisplayBackground(), alarmBackground);

  form->OpenComm->click();  // resume
  EXPECT_TRUE(status().contains(QStringLiteral(" · Measuring · "))) << status().toStdString();
  EXPECT_FALSE(form->Presenter().Held());
  EXPECT_TRUE(form->Label6->isVisible()) << "the alarm shows again until the next reading";
}

// The meter vanishing (the simulator killed) leaves the window answering and the worker
// alive; hold and close still work and the log keeps what was taken.
TEST_F(Measuring, VanishedMeterLeavesTheWindowAndWorkerAlive) {
  Start({"--temp", "22.2"});
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(AwaitSamples(2));
  Meter().unplug();
  // A cycle already under way may still bring its sample; the first beep ends it.
  const int beepsBefore = dialogs.beeps;
  ASSERT_TRUE(WaitUntil([&] { return dialogs.beeps > beepsBefore; }, kPatienceMs));
  const int32_t count = LoggerState.SampleCount;
  const int beeps = dialogs.beeps;
  const DateTime from = Fake().Now();
  ASSERT_TRUE(WaitUntil([&] { return dialogs.beeps >= beeps + 3; }, kPatienceMs))
      << "the worker goes on trying";
  // Every try is followed by a cycle's wait of 1.95 s on the clock.
  const double cycles = (Fake().Now() - from) * 86400 / 1.95;
  EXPECT_LE(dialogs.beeps - beeps, cycles + 1) << "one try per cycle, not a tight loop";
  EXPECT_EQ(LoggerState.SampleCount, count);

  form->Oprogramie1->trigger();
  EXPECT_EQ(dialogs.shown.back().title, QStringLiteral("O programie... "));

  form->OpenComm->click();
  ASSERT_TRUE(WaitUntil([&] { return form->Plik1->isEnabled(); }));
  dialogs.confirmAnswer = true;
  form->Zakocz1->trigger();
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(form->Worker()->Running());
  EXPECT_EQ(LoggerState.PortHandle, kInvalidPort);
  EXPECT_EQ(LogRecordLines(ReadFile("qez1.txt")).size(), static_cast<std::size_t>(count));
}

TEST_F(Measuring, CloseAnsweredNoChangesNothingYesEndsWithThePortClosed) {
  Start({"--temp", "21.0"});
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(AwaitSamples(1));
  form->OpenComm->click();
  ASSERT_TRUE(WaitUntil([&] { return form->Plik1->isEnabled(); }));

  dialogs.confirmAnswer = false;
  form->Zakocz1->trigger();
  EXPECT_EQ(dialogs.Texts("confirm").back(),
            QStringLiteral("Zakończenie pomiaru i zamknięcie aplikacji?"));
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->Worker()->Running());
  EXPECT_GT(LoggerState.PortHandle, 0);
  form->OpenComm->click();
  const int32_t count = LoggerState.SampleCount;
  ASSERT_TRUE(AwaitSamples(count + 1)) << "the measurement goes on";

  form->OpenComm->click();
  ASSERT_TRUE(WaitUntil([&] { return form->Plik1->isEnabled(); }));
  dialogs.confirmAnswer = true;
  form->Zakocz1->trigger();
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(form->Worker()->Running());
  EXPECT_EQ(LoggerState.PortHandle, kInvalidPort);
  // The port is free again: another program may take it.
  const int again = OpenMeterPort({Meter().linkPath()}, 1);
  EXPECT_GT(again, 0);
  CloseMeterPort(again);
}

TEST_F(Measuring, ClosingTheWindowWhileMeasuringEndsCleanly) {
  UseSystemClock();  // the meter answers after half a second of real time
  Start({"--temp", "21.0", "--delay", "500"});
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(AwaitSamples(1));
  form->close();
  EXPECT_FALSE(form->Worker()->Running());
  EXPECT_EQ(LoggerState.PortHandle, kInvalidPort);
  const std::string log = ReadFile("qez1.txt");
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n") << "the last record is whole";
}

}  // namespace

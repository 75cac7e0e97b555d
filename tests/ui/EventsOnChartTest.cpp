// The events file on the chart, from a run recorded by the real window measuring a simulated
// meter: the alarm's period shaded in the alarm's colour while the reading stands above the
// high threshold, the meter's silence in grey from its last reading until it answers again,
// each shown as it happens, and the same periods when the log is opened afterwards. A log
// without an events file opens as it always did.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QCheckBox>
#include <QLineEdit>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/ShadedSpans.h"
#include "chart/TemperatureChart.h"
#include "core/LoggerState.h"
#include "notify/AlarmWatch.h"
#include "tests/support/EventWait.h"
#include "tests/support/LocalDate.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/WholeFile.h"
#include "ui/ChartAnnotations.h"
#include "ui/RS_23.h"

namespace {

class EventsOnChart : public LoggerFixture {
 protected:
  const ShadedSpans& Spans() { return form->Annotations().Spans(); }
  bool HasEvent(const std::string& kind) {
    return ReadFile(dir.File("qez1.events.txt")).find("\t" + kind + "\t") != std::string::npos;
  }
  // The latest reading's moment on the chart.
  DateTime Latest() { return *form->Chart().LastTaken(); }
  bool Awaited(int more) { return AwaitSamples(LoggerState.SampleCount + more); }
};

TEST_F(EventsOnChart, TheAlarmAndASilenceShadedAsTheyHappenAndInTheReplay) {
  UseFakeClock(kMeterShare);
  AddMeter({"--temp", "19.0"});
  StartWindow();
  form->CheckBox1->setChecked(true);
  form->Edit4->setText(QStringLiteral("25"));
  form->Edit5->setText(QStringLiteral("10"));
  form->CheckBox3->setChecked(true);
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(Awaited(2));
  EXPECT_TRUE(Spans().Shown().empty());

  // The high threshold lowered under the reading: the alarm is on, and shaded from then on.
  form->Edit4->setText(QStringLiteral("18"));
  ASSERT_TRUE(WaitUntil([&] { return HasEvent("ALARM-HIGH"); }, kPatienceMs));
  ASSERT_TRUE(Awaited(2));
  ASSERT_EQ(Spans().Shown().size(), 1u);
  const ShadedSpan high = Spans().Shown()[0];
  EXPECT_EQ(high.colour, ChartAnnotations::ColourOf(EventPeriod::Kind::AlarmHigh));
  EXPECT_NEAR(high.to, Latest(), 0.5 * kOneSecond) << "going on: up to the latest reading";
  ASSERT_TRUE(Awaited(1));
  EXPECT_NEAR(Spans().Shown()[0].to, Latest(), 0.5 * kOneSecond) << "and growing with it";
  EXPECT_EQ(Spans().Shown()[0].from, high.from);

  form->Edit4->setText(QStringLiteral("25"));
  ASSERT_TRUE(WaitUntil([&] { return HasEvent("ALARM-CLEAR"); }, kPatienceMs));
  ASSERT_TRUE(Awaited(2));
  const ShadedSpan cleared = Spans().Shown().at(0);
  EXPECT_LT(cleared.to, Latest()) << "ended where the alarm cleared";

  // The meter silenced for more than a minute: grey from its last reading.
  ASSERT_TRUE(Meter().signal(SIGUSR1));
  const int beeps = dialogs.beeps;
  ASSERT_TRUE(WaitUntil([&] { return dialogs.beeps > beeps; }, kPatienceMs));
  const DateTime lastReply = Latest();
  ASSERT_TRUE(WaitUntil(
      [&] {
        form->Alarms().CheckSilence();
        return HasEvent("METER-SILENT");
      },
      kPatienceMs));
  ASSERT_EQ(Spans().Shown().size(), 2u);
  const ShadedSpan silent = Spans().Shown()[1];
  EXPECT_EQ(silent.colour, ChartAnnotations::ColourOf(EventPeriod::Kind::MeterSilent));
  // The events file writes its times to the whole second.
  EXPECT_NEAR(silent.from, lastReply, kOneSecond);
  EXPECT_GT(silent.to, silent.from + 60 * kOneSecond) << "up to now, while no reading comes";

  ASSERT_TRUE(Meter().signal(SIGUSR1));
  ASSERT_TRUE(WaitUntil([&] { return HasEvent("METER-BACK"); }, kPatienceMs));
  ASSERT_TRUE(Awaited(1));
  ASSERT_EQ(Spans().Shown().size(), 2u);
  EXPECT_NEAR(Spans().Shown()[1].from, lastReply, kOneSecond);
  EXPECT_GT(Spans().Shown()[1].to, lastReply + 60 * kOneSecond);
  ASSERT_TRUE(HoldUntilResting());
  const std::vector<ShadedSpan> live = Spans().Shown();

  // The log opened afterwards, in another run: the same periods, where its points lie.
  std::filesystem::copy_file("qez1.txt", "recorded.txt");
  std::filesystem::copy_file("qez1.events.txt", "recorded.events.txt");
  CloseWindow();
  StartWindow();
  form->OpenLog(QStringLiteral("recorded.txt"));
  const DateTime dayZero = form->Chart().DayZero();
  ASSERT_GT(dayZero, 0.0);
  ASSERT_EQ(Spans().Shown().size(), live.size());
  for (std::size_t i = 0; i < live.size(); ++i) {
    EXPECT_NEAR(Spans().Shown()[i].from + dayZero, live[i].from, 0.5 * kOneSecond) << i;
    EXPECT_NEAR(Spans().Shown()[i].to + dayZero, live[i].to, 0.5 * kOneSecond) << i;
    EXPECT_EQ(Spans().Shown()[i].colour, live[i].colour) << i;
  }
  // The shapes lie where the periods are.
  EXPECT_DOUBLE_EQ(Spans().Shape(0)->topLeft->coords().x(),
                   KeyFromDateTime(Spans().Shown()[0].from));

  // A log without its events file opens as it always did: nothing shaded.
  std::filesystem::copy_file("recorded.txt", "bare.txt");
  form->OpenLog(QStringLiteral("bare.txt"));
  EXPECT_TRUE(Spans().Shown().empty());
  EXPECT_TRUE(dialogs.Texts(QStringLiteral("error")).isEmpty())
      << dialogs.Texts(QStringLiteral("error")).join('\n').toStdString();
}

}  // namespace

// How a sample is shown in the window: the alarm colours and label, the point on the chart, and
// the time window in its floating and growing modes, read from the window's own fields. The
// rules' cases, row by row, are in AlarmLevelTest, TimeWindowTest and StaleReadingTest.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cmath>
#include <memory>

#include "base/IntegerText.h"
#include "core/LoggerState.h"
#include "core/MeterReply.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "ui/ColorBox.h"
#include "ui/RS_23.h"

namespace {

class Presentation : public testing::Test {
 protected:
  void SetUp() override {
    ResetLoggerState();
    form = std::make_unique<TForm1>(dialogs, clock);
    form->show();
  }

  TSamplePresenter& presenter() { return form->Presenter(); }
  // A sample as the cycle brings it, handed out by the window as it hands out each one.
  void PresentSample(const std::string& reading, double value, DateTime time) {
    form->HandOut(form->SampleOf(CycleEvent::Sample(time, reading, value, 0)));
  }
  // The alarm decided for `value` by the window, as shown on the display alone.
  void EvaluateAlarm(double value) {
    presenter().ShowAlarm(form->SampleOf(CycleEvent::Sample(0.0, "", value, 0)).alarm);
  }
  // The time axis moved for a sample at `now`, measuring having started at StartAt's time.
  void UpdateTimeWindow(DateTime now) { presenter().UpdateTimeWindow(now, start_); }
  TemperatureChart& chart() { return form->Chart(); }
  QColor Background() const { return form->Edit3->palette().color(QPalette::Base); }
  QColor Text() const { return form->Edit3->palette().color(QPalette::Text); }

  // Opens the time axis as the start of measuring does.
  void StartAt(DateTime t) {
    start_ = t;
    chart().SetBottomAutomatic(false);
    chart().SetBottomMaximum(t + 0.0001);
    chart().SetBottomMinimum(t);
  }

  TempWorkDir dir;
  ScriptedDialogs dialogs;
  FakeClock clock;
  std::unique_ptr<TForm1> form;
  DateTime start_ = 0.0;
};

struct AlarmCase {
  bool on;
  double value;
  QColor background;
  bool label;
};

// Each level reaches the display's palette and the label, with the design's thresholds 25 and
// 22 read from Edit4 and Edit5.
TEST_F(Presentation, AlarmColoursAndLabel) {
  const QColor red(255, 0, 0), blue(0, 0, 255), silver(0xC0, 0xC0, 0xC0);
  const AlarmCase cases[] = {
      {true, 25.0, red, true},  {true, 24.9, silver, false},  {true, 22.1, silver, false},
      {true, 22.0, blue, true}, {false, 25.0, silver, false}, {false, 21.5, silver, false},
      {true, 25.0, red, true},  // on again: the label comes back
  };
  for (const AlarmCase& c : cases) {
    form->CheckBox3->setChecked(c.on);
    EvaluateAlarm(c.value);
    EXPECT_EQ(Background(), c.background) << c.value << (c.on ? " on" : " off");
    EXPECT_EQ(Text(),
              c.background == silver ? ColorFromTColor(TColors::WindowText) : QColor(255, 255, 255))
        << c.value;
    EXPECT_EQ(form->Label6->isVisible(), c.label) << c.value;
  }
}

TEST_F(Presentation, AlarmThresholdsComeFromTheirFieldsAndOffReadsNone) {
  form->CheckBox3->setChecked(true);
  form->Edit4->setText("20");
  form->Edit5->setText("30");
  EvaluateAlarm(25.0);
  EXPECT_EQ(Background(), QColor(255, 0, 0));
  EvaluateAlarm(19.0);
  EXPECT_EQ(Background(), QColor(0, 0, 255));

  // With the alarm off a threshold that is not a number is never read.
  form->CheckBox3->setChecked(false);
  form->Edit4->setText("abc");
  EvaluateAlarm(25.0);
  EXPECT_TRUE(dialogs.Texts("error").isEmpty());
}

// A threshold field holding no whole number does not freeze the alarm: each field counts with
// its last valid value, the low test is still reached when the high field is bad, and the bad
// text is reported once for each change of the field, naming it.
TEST_F(Presentation, BadThresholdKeepsTheAlarmGoingWithTheLastValidValue) {
  const QColor red(255, 0, 0), blue(0, 0, 255), silver(0xC0, 0xC0, 0xC0);
  form->CheckBox3->setChecked(true);
  form->Edit4->setText("25");
  form->Edit5->setText("22");
  const struct {
    const char* high;
    const char* low;
    double value;
    QColor background;
    const char* reported;  // the new message, if any
  } steps[] = {
      {"abc", "22", 21.0, blue, "High alarm threshold: 'abc' is not a valid integer value."},
      {"abc", "22", 26.0, red, nullptr},  // told once, and 25 still counts
      {"abc", "22", 23.0, silver, nullptr},
      {"30", "22", 26.0, silver, nullptr},  // good again: its new value counts
      {"3x", "22", 31.0, red, "High alarm threshold: '3x' is not a valid integer value."},
      {"3x", "", 22.0, blue, "Low alarm threshold: '' is not a valid integer value."},
      {"3x", "", 21.0, blue, nullptr},
      {"30", "-", 23.0, silver, "Low alarm threshold: '-' is not a valid integer value."},
      {"30", "", 22.0, blue, "Low alarm threshold: '' is not a valid integer value."},
  };
  int told = 0;
  for (const auto& step : steps) {
    form->Edit4->setText(QString::fromLatin1(step.high));
    form->Edit5->setText(QString::fromLatin1(step.low));
    EvaluateAlarm(step.value);
    EXPECT_EQ(Background(), step.background) << step.high << " " << step.low << " " << step.value;
    EXPECT_EQ(form->Label6->isVisible(), step.background != silver) << step.value;
    const QStringList errors = dialogs.Texts("error");
    if (step.reported != nullptr) ++told;
    ASSERT_EQ(errors.size(), told) << step.high << " " << step.low;
    if (step.reported != nullptr) {
      EXPECT_TRUE(errors.back().startsWith(QString::fromLatin1(step.reported)))
          << errors.back().toStdString();
    }
  }
  EXPECT_TRUE(dialogs.Texts("error").back().contains(QStringLiteral("goes on with 22")))
      << dialogs.Texts("error").back().toStdString();
}

// A reading with no number in it ("ERR"), or one too large to be finite, is shown as it came
// and plotted as a gap; it is no temperature, so it neither raises nor clears the alarm.
TEST_F(Presentation, ReadingThatIsNoNumberIsShownButNeitherPlottedNorCompared) {
  const DateTime t = clock.Now();
  StartAt(t);
  form->CheckBox1->setChecked(true);
  form->CheckBox3->setChecked(true);
  PresentSample("+0026.0", 26.0, t);
  ASSERT_EQ(Background(), QColor(255, 0, 0));

  const char* const texts[] = {"ERR", "+9e9999", "-", ""};
  for (const char* text : texts) {
    PresentSample(text, ConvertReading(text), t + 0.00002);
    EXPECT_EQ(form->Edit3->text(), QString::fromLatin1(text));
    EXPECT_EQ(Background(), QColor(255, 0, 0)) << text << ": the last temperature's alarm stays";
    EXPECT_TRUE(form->Label6->isVisible()) << text;
    const double last = (form->Series1->data()->constEnd() - 1)->value;
    EXPECT_FALSE(std::isfinite(last)) << text << ": a gap in the line";
  }
  EXPECT_TRUE(dialogs.Texts("error").isEmpty());
  PresentSample("+0023.0", 23.0, t + 0.00004);
  EXPECT_EQ(Background(), QColor(0xC0, 0xC0, 0xC0));
}

// While the meter does not answer the reading shown is dimmed, in whatever colours its alarm
// gave it; the next reading is shown live again.
TEST_F(Presentation, StaleReadingIsDimmedUntilTheNextOne) {
  form->CheckBox3->setChecked(true);
  for (const double value : {26.0, 23.0}) {
    PresentSample("+0026.0", value, clock.Now());
    const QColor background = Background();
    const QColor live = Text();
    presenter().ShowReadingStale(true);
    EXPECT_EQ(Background(), background);
    EXPECT_NE(Text(), live);
    EXPECT_NE(Text(), background) << "still legible";
    PresentSample("+0026.0", value, clock.Now());
    EXPECT_FALSE(presenter().ReadingStale());
    EXPECT_EQ(Text(), live);
  }
}

TEST_F(Presentation, SampleShowsReadingAndPlotsOnlyWhenDrawing) {
  const DateTime t = clock.Now();
  StartAt(t);
  PresentSample("+0023.4", 23.4, t);
  EXPECT_EQ(form->Edit3->text(), QStringLiteral("+0023.4"));
  EXPECT_EQ(chart().PointCount(), 0);

  form->CheckBox1->setChecked(true);
  form->CheckBox3->setChecked(true);
  PresentSample("+0026.0", 26.0, t + 0.00002);
  EXPECT_EQ(form->Edit3->text(), QStringLiteral("+0026.0"));
  ASSERT_EQ(chart().PointCount(), 1);
  EXPECT_DOUBLE_EQ(form->Series1->data()->at(0)->value, 26.0);
  EXPECT_NEAR(DateTimeFromKey(form->Series1->data()->at(0)->key), t + 0.00002, 1e-9);
  EXPECT_TRUE(form->Label6->isVisible());

  // Bytes of a noisy meter are shown one character per byte.
  PresentSample(std::string("\xB0\x01x", 3), 0.0, t + 0.00004);
  EXPECT_EQ(form->Edit3->text(), QString::fromLatin1("\xB0\x01x", 3));
}

// A floating window of Edit10's 100 minutes (0.07 day) started at T: anchored at T until
// full, then sliding with the newest sample at its right edge, the chart taking each limit.
TEST_F(Presentation, FloatingWindowAnchorsThenSlides) {
  const DateTime T = 46367.5;
  StartAt(T);
  form->CheckBox2->setChecked(true);
  form->Edit10->setText("100");
  const struct {
    double now;
    double min;
    double max;
  } steps[] = {
      {T + 0.00002, T, T + 0.07},
      {T + 0.08, T + 0.01, T + 0.08},
      {T + 0.5, T + 0.43, T + 0.5},
  };
  for (const auto& s : steps) {
    UpdateTimeWindow(s.now);
    EXPECT_NEAR(chart().BottomMinimum(), s.min, 1e-7) << s.now - T;
    EXPECT_NEAR(chart().BottomMaximum(), s.max, 1e-7) << s.now - T;
  }
}

// A growing window started at T with the first maximum T + 0.0001: when Now reaches the
// maximum, it becomes Now + 1.5 (Now - T), so the samples fill two fifths of the axis.
TEST_F(Presentation, GrowingWindowGrowsWhenNowReachesTheMaximum) {
  const DateTime T = 46367.5;
  StartAt(T);
  UpdateTimeWindow(T + 0.00005);
  EXPECT_NEAR(chart().BottomMinimum(), T, 1e-9);
  EXPECT_NEAR(chart().BottomMaximum(), T + 0.0001, 1e-9);

  UpdateTimeWindow(T + 0.0001);
  EXPECT_NEAR(chart().BottomMaximum(), T + 0.0001 + 1.5 * 0.0001, 1e-9);
  EXPECT_NEAR(chart().BottomMinimum(), T, 1e-9);

  // Switching to the floating mode changes the rule at the next sample.
  form->CheckBox2->setChecked(true);
  form->Edit10->setText("1");
  UpdateTimeWindow(T + 0.01);
  EXPECT_NEAR(chart().BottomMaximum(), T + 0.01, 1e-9);
  EXPECT_NEAR(chart().BottomMinimum(), T + 0.01 - 0.0007, 1e-9);
}

// The clock set back (summer time ending, a corrected clock) leaves new samples in view in
// both modes; nothing is taken from the samples' own times.
TEST_F(Presentation, ClockSetBackKeepsNewSamplesInView) {
  const DateTime T = 46367.5;
  const double hour = 1.0 / 24;
  for (const bool floating : {false, true}) {
    StartAt(T);
    form->CheckBox2->setChecked(floating);
    form->Edit10->setText("100");
    const DateTime steps[] = {T + 0.00002,        T + 0.3 * hour, T - hour,
                              T - hour + 0.00003, T - 0.5 * hour, T + 0.5 * hour};
    for (const DateTime now : steps) {
      UpdateTimeWindow(now);
      EXPECT_LE(chart().BottomMinimum(), now + 1e-9)
          << (floating ? "floating " : "growing ") << (now - T) / hour << " h";
      EXPECT_GE(chart().BottomMaximum(), now - 1e-9)
          << (floating ? "floating " : "growing ") << (now - T) / hour << " h";
    }
    if (!floating) {
      EXPECT_NEAR(chart().BottomMinimum(), T - hour, 1e-9) << "every sample since the start";
    }
  }
}

TEST_F(Presentation, BadWindowLengthIsReportedAndLeavesTheAxis) {
  const DateTime T = 46367.5;
  StartAt(T);
  form->CheckBox2->setChecked(true);
  for (const char* length : {"0", "-5", "abc", "", "1.5", "99999999999"}) {
    form->Edit10->setText(length);
    EXPECT_THROW(UpdateTimeWindow(T + 0.2), ConversionError) << length;
    EXPECT_NEAR(chart().BottomMinimum(), T, 1e-9) << length;
    EXPECT_NEAR(chart().BottomMaximum(), T + 0.0001, 1e-9) << length;
  }
}

TEST_F(Presentation, ChartRefusesCrossingLimits) {
  StartAt(46367.5);
  EXPECT_THROW(chart().SetBottomMinimum(46368.0), AxisError);
  EXPECT_THROW(chart().SetBottomMaximum(46367.0), AxisError);
  EXPECT_NEAR(chart().BottomMinimum(), 46367.5, 1e-9);
  EXPECT_NEAR(chart().BottomMaximum(), 46367.5001, 1e-9);
}

}  // namespace

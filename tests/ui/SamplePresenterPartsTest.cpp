// The sample presenter on its own fields and chart, with no main window: it reads the settings
// it is given and writes the display and label it is given; the alarm's decision beside it, on
// its own fields, reports through the given call.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include "base/IntegerText.h"
#include "chart/TemperatureChart.h"
#include "core/LoggerState.h"
#include "ui/AlarmDecision.h"
#include "ui/SamplePresenter.h"

namespace {

// Runs the sample presenter and the alarm decision on bare widgets and a chart, without the main
// window. A reading goes first through the decision, which compares it with the threshold fields,
// and the resulting level travels in the sample to the presenter, which colours the display and
// plots the point. Complaints about bad threshold text are collected in a list. The time axis is
// tested by calling the presenter directly.
class PresenterParts : public testing::Test {
 protected:
  PresenterParts() : chart(plot) {
    ResetLoggerState();
    high->setText(QStringLiteral("25"));
    low->setText(QStringLiteral("22"));
    length->setText(QStringLiteral("100"));
    // A child widget counts as visible only while its window is shown, so the checks on the alarm
    // label depend on this.
    window.show();
  }

  QColor Background() const { return display->palette().color(QPalette::Base); }

  QWidget window;
  QLineEdit* display = new QLineEdit(&window);
  QLabel* alarm = new QLabel(QStringLiteral("ALARM"), &window);
  QCheckBox* drawing = new QCheckBox(&window);
  QCheckBox* floating = new QCheckBox(&window);
  QLineEdit* length = new QLineEdit(&window);
  QCheckBox* alarmOn = new QCheckBox(&window);
  QLineEdit* high = new QLineEdit(&window);
  QLineEdit* low = new QLineEdit(&window);
  QCustomPlot* plot = new QCustomPlot(&window);
  // Declared after the plot it is built on, and before the presenter that is given it: members are
  // initialised in this order.
  TemperatureChart chart;
  QStringList reported;
  TSamplePresenter presenter{SampleFields{display, alarm, drawing, floating, length}, chart};
  AlarmDecision decision{alarmOn, high, low,
                         [this](const QString& message) { reported << message; }};

  // The sample as the window hands it out, its alarm decided from the fields given.
  void Present(const std::string& reading, double value, DateTime time) {
    PresentedSample sample;
    sample.reading = reading;
    sample.value = value;
    sample.time = time;
    sample.alarm = decision.Decide(value).level;
    presenter.PresentSample(sample, MeasurementTimes{});
  }
};

TEST_F(PresenterParts, ShowsTheSampleInTheFieldsItIsGiven) {
  alarmOn->setChecked(true);
  drawing->setChecked(true);
  Present("+0026.0", 26.0, 46367.5);
  EXPECT_EQ(display->text(), QStringLiteral("+0026.0"));
  EXPECT_EQ(Background(), QColor(255, 0, 0));
  EXPECT_TRUE(alarm->isVisible());
  EXPECT_EQ(chart.PointCount(), 1);

  Present("+0021.0", 21.0, 46367.50002);
  EXPECT_EQ(Background(), QColor(0, 0, 255));
  // The last valid threshold, 25, still counts, so 23.0 lies between 22 and 25 and the label goes.
  high->setText(QStringLiteral("2x"));
  Present("+0023.0", 23.0, 46367.50004);
  EXPECT_FALSE(alarm->isVisible());
  ASSERT_EQ(reported.size(), 1);
  EXPECT_TRUE(reported[0].startsWith(QStringLiteral("High alarm threshold: '2x'")))
      << reported[0].toStdString();
}

TEST_F(PresenterParts, MovesTheTimeAxisByTheFieldsItIsGiven) {
  const DateTime T = 46367.5;
  chart.SetBottomAutomatic(false);
  // The maximum goes first, since the chart refuses a minimum above its current maximum.
  chart.SetBottomMaximum(T + 0.0001);
  chart.SetBottomMinimum(T);
  presenter.UpdateTimeWindow(T + 0.0001, T);
  EXPECT_NEAR(chart.BottomMinimum(), T, 1e-9);
  // Now has reached the maximum, so it becomes now + 1.5 × 0.0001, which is T + 0.00025.
  EXPECT_NEAR(chart.BottomMaximum(), T + 0.00025, 1e-9) << "growing";

  floating->setChecked(true);
  presenter.UpdateTimeWindow(T + 0.2, T);
  // 100 minutes count as 0.07 day, so the left edge is 0.2 - 0.07 = 0.13 after T.
  EXPECT_NEAR(chart.BottomMinimum(), T + 0.13, 1e-9) << "100 minutes from its length field";
  EXPECT_NEAR(chart.BottomMaximum(), T + 0.2, 1e-9);

  length->setText(QStringLiteral("0"));
  EXPECT_THROW(presenter.UpdateTimeWindow(T + 0.3, T), ConversionError);
  EXPECT_NEAR(chart.BottomMaximum(), T + 0.2, 1e-9) << "the axis stays";
}

}  // namespace

// The sample presenter on its own fields and chart, with no main window: it reads the settings
// it is given, writes the display and label it is given, and reports through the given call.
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
#include "ui/SamplePresenter.h"

namespace {

class PresenterParts : public testing::Test {
 protected:
  PresenterParts() : chart(plot) {
    ResetLoggerState();
    high->setText(QStringLiteral("25"));
    low->setText(QStringLiteral("22"));
    length->setText(QStringLiteral("100"));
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
  TemperatureChart chart;
  QStringList reported;
  TSamplePresenter presenter{
      SampleFields{display, alarm, drawing, floating, length, alarmOn, high, low}, chart,
      [this](const QString& message) { reported << message; }};
};

TEST_F(PresenterParts, ShowsTheSampleInTheFieldsItIsGiven) {
  alarmOn->setChecked(true);
  drawing->setChecked(true);
  presenter.PresentSample("+0026.0", 26.0, 46367.5);
  EXPECT_EQ(display->text(), QStringLiteral("+0026.0"));
  EXPECT_EQ(Background(), QColor(255, 0, 0));
  EXPECT_TRUE(alarm->isVisible());
  EXPECT_EQ(chart.PointCount(), 1);

  presenter.PresentSample("+0021.0", 21.0, 46367.50002);
  EXPECT_EQ(Background(), QColor(0, 0, 255));
  high->setText(QStringLiteral("2x"));
  presenter.PresentSample("+0023.0", 23.0, 46367.50004);
  EXPECT_FALSE(alarm->isVisible());
  ASSERT_EQ(reported.size(), 1);
  EXPECT_TRUE(reported[0].startsWith(QStringLiteral("High alarm threshold: '2x'")))
      << reported[0].toStdString();
}

TEST_F(PresenterParts, MovesTheTimeAxisByTheFieldsItIsGiven) {
  const DateTime T = 46367.5;
  LoggerState.MeasureStart = T;
  chart.SetBottomAutomatic(false);
  chart.SetBottomMaximum(T + 0.0001);
  chart.SetBottomMinimum(T);
  presenter.UpdateTimeWindow(T + 0.0001);
  EXPECT_NEAR(chart.BottomMinimum(), T, 1e-9);
  EXPECT_NEAR(chart.BottomMaximum(), T + 0.00025, 1e-9) << "growing";

  floating->setChecked(true);
  presenter.UpdateTimeWindow(T + 0.2);
  EXPECT_NEAR(chart.BottomMinimum(), T + 0.13, 1e-9) << "100 minutes from its length field";
  EXPECT_NEAR(chart.BottomMaximum(), T + 0.2, 1e-9);

  length->setText(QStringLiteral("0"));
  EXPECT_THROW(presenter.UpdateTimeWindow(T + 0.3), ConversionError);
  EXPECT_NEAR(chart.BottomMaximum(), T + 0.2, 1e-9) << "the axis stays";
}

}  // namespace

// The chart as an instrument, on the real window: time labels that name the days of a long
// replayed log, lines broken where no reading came (a hold, a silent meter, a missing stretch
// of a log) and nowhere else, and the alarm's thresholds drawn while the alarm is on.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "chart/TemperatureChart.h"
#include "chart/ThresholdLines.h"
#include "core/LoggerState.h"
#include "files/LocaleFormats.h"
#include "tests/support/LoggerFixture.h"
#include "ui/RS_23.h"

namespace {

const std::string kHeader = "VELMO - Temperature saving:  12/11/26\r\n\r\n";
// A replay places the first record's day at day 0 of the logger's date-times.
const double kLogDay = KeyFromDateTime(0.0);

// A log whose records lie at `seconds` after midnight of its header's day (past a day, the
// time of day runs on into the next days), reading 21.5 degrees.
std::string LogAt(const std::vector<int>& seconds) {
  std::string text = kHeader;
  int number = 0;
  for (int second : seconds) {
    char record[64];
    std::snprintf(record, sizeof record, "%d\t%02d:%02d:%02d\t+0021.5\r\n", ++number,
                  second / 3600 % 24, second / 60 % 60, second % 60);
    text += record;
  }
  return text;
}

// `count` seconds from `from`, `step` apart.
std::vector<int> Every(int step, int from, int count) {
  std::vector<int> seconds;
  for (int i = 0; i < count; ++i) seconds.push_back(from + i * step);
  return seconds;
}

class ChartInstrument : public LoggerFixture {
 protected:
  TemperatureChart& Chart() { return form->Chart(); }

  // Opens `log` through the File menu's open command.
  void Replay(const std::string& log) {
    const std::string path = dir.File("replayed.txt");
    std::ofstream(path, std::ios::binary) << log;
    dialogs.fileAnswers.push_back(QString::fromStdString(path));
    form->Otwrz1->trigger();
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text.toStdString();
  }

  // The chart as painted now.
  QImage Painted() {
    Chart().PrepareToDraw();
    form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
    return form->Chart1->toPixmap(form->Chart1->width(), form->Chart1->height()).toImage();
  }

  // Whether the series' colour is painted in the plot's column at `key`.
  bool LineDrawnAt(const QImage& image, double key) {
    const QColor colour = Chart().Series()->pen().color();
    const QRect area = form->Chart1->axisRect()->rect();
    const int x = static_cast<int>(form->Chart1->xAxis->coordToPixel(key));
    for (int y = area.top(); y <= area.bottom(); ++y) {
      if (Near(image.pixelColor(x, y), colour)) return true;
    }
    return false;
  }

  // How many pixels of the plot's rows at `value` (and the one either side) are of `colour`.
  int PaintedAlongValue(const QImage& image, double value, const QColor& colour) {
    const QRect area = form->Chart1->axisRect()->rect();
    const int y = static_cast<int>(std::lround(form->Chart1->yAxis->coordToPixel(value)));
    int count = 0;
    for (int row = y - 1; row <= y + 1; ++row) {
      for (int x = area.left(); x <= area.right(); ++x) {
        count += Tinted(image.pixelColor(x, row), colour) ? 1 : 0;
      }
    }
    return count;
  }

  // Of `colour`'s hue, however much a line between two pixel rows is blended with the white.
  static bool Tinted(const QColor& pixel, const QColor& colour) {
    if (pixel.hsvSaturation() < 60) return false;
    const int apart = std::abs(pixel.hsvHue() - colour.hsvHue());
    return std::min(apart, 360 - apart) < 20;
  }

  static bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
  }
};

TEST_F(ChartInstrument, ALogOfTwentyThreeDaysNamesItsDays) {
  StartWindow();
  // One record an hour for 23 days.
  ASSERT_NO_FATAL_FAILURE(Replay(LogAt(Every(3600, 0, 23 * 24))));
  ASSERT_EQ(Chart().PointCount(), 23 * 24);
  form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
  const QVector<double> ticks = form->Chart1->xAxis->tickVector();
  const QVector<QString> labels = form->Chart1->xAxis->tickVectorLabels();
  ASSERT_GE(ticks.size(), 3);
  // Days counted from the header's date, 2026-12-11.
  DateTime logDay = 0.0;
  ASSERT_TRUE(ParseShortDate("12/11/26", logDay));
  for (qsizetype i = 0; i < ticks.size(); ++i) {
    EXPECT_EQ(labels[i].toStdString(), FormatShortDate(DateTimeFromKey(ticks[i]) + logDay))
        << "tick " << i;
  }
}

TEST_F(ChartInstrument, ALogWithinADayKeepsHoursAndMinutes) {
  StartWindow();
  ASSERT_NO_FATAL_FAILURE(Replay(LogAt(Every(60, 10 * 3600, 300))));
  form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
  const QVector<QString> labels = form->Chart1->xAxis->tickVectorLabels();
  ASSERT_GE(labels.size(), 3);
  for (const QString& label : labels) {
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(label).hasMatch())
        << label.toStdString();
  }
}

TEST_F(ChartInstrument, AMissingStretchOfALogIsAGap) {
  StartWindow();
  form->CheckBox3->setChecked(false);
  // Every two seconds from 10:00 for 200 s, nothing until 11:00, then 200 s more.
  std::vector<int> seconds = Every(2, 10 * 3600, 100);
  const std::vector<int> after = Every(2, 11 * 3600, 100);
  seconds.insert(seconds.end(), after.begin(), after.end());
  const std::string log = LogAt(seconds);
  ASSERT_NO_FATAL_FAILURE(Replay(log));

  // The points are the records, the log as it was; the line breaks over the hour.
  EXPECT_EQ(Chart().PointCount(), 200);
  EXPECT_EQ(Chart().Series()->data()->size(), 200);
  EXPECT_DOUBLE_EQ(Chart().GapThreshold(), 10.0);
  const std::vector<TimeGap> expected{{kLogDay + seconds[99], kLogDay + 11 * 3600}};
  EXPECT_EQ(Chart().Gaps(), expected);

  const QImage image = Painted();
  EXPECT_TRUE(LineDrawnAt(image, kLogDay + 10 * 3600 + 100)) << "the line before the gap";
  EXPECT_TRUE(LineDrawnAt(image, kLogDay + 11 * 3600 + 100)) << "the line after the gap";
  EXPECT_FALSE(LineDrawnAt(image, kLogDay + 10.5 * 3600)) << "no line across the gap";
}

TEST_F(ChartInstrument, ARegularLogHasNoGap) {
  StartWindow();
  // A minute apart with a few seconds' jitter, across midnight.
  std::vector<int> seconds;
  for (int i = 0; i < 600; ++i) seconds.push_back(20 * 3600 + i * 60 + (i % 3) * 4);
  ASSERT_NO_FATAL_FAILURE(Replay(LogAt(seconds)));
  EXPECT_EQ(Chart().PointCount(), 600);
  EXPECT_NEAR(Chart().GapThreshold(), 5 * 64.0, 1e-6) << "five times the usual step";
  EXPECT_TRUE(Chart().Gaps().empty());
}

TEST_F(ChartInstrument, AHoldIsAGapAndTheReadingsBeforeAndAfterAreJoined) {
  UseFakeClock(kMeterShare);
  AddMeter();
  StartWindow();
  form->CheckBox1->setChecked(true);  // the chart on
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(AwaitSamples(3));
  ASSERT_TRUE(HoldUntilResting());
  EXPECT_TRUE(Chart().Gaps().empty()) << "readings a cycle apart";
  const int held = Chart().PointCount();
  Fake().AdvanceSeconds(600);
  form->OpenComm->click();  // Resume
  ASSERT_TRUE(AwaitSamples(held + 3));

  const std::vector<TimeGap> gaps = Chart().Gaps();
  ASSERT_EQ(gaps.size(), 1u);
  const QCPGraphDataContainer& points = *Chart().Series()->data();
  EXPECT_EQ(gaps[0].from, (points.constBegin() + (held - 1))->key);
  EXPECT_EQ(gaps[0].to, (points.constBegin() + held)->key);
  EXPECT_GE(gaps[0].to - gaps[0].from, 600.0);
}

TEST_F(ChartInstrument, ASilentMeterIsAGap) {
  UseFakeClock(kMeterShare);
  // Query 1 is Connect's, 2 and 3 the first two cycles'; ten cycles go unanswered after them.
  AddMeter({"--silent-queries", "4:10"});
  StartWindow();
  form->CheckBox1->setChecked(true);  // the chart on
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(AwaitSamples(4));
  ASSERT_TRUE(HoldUntilResting());

  EXPECT_EQ(Chart().PointCount(), LoggerState.SampleCount);
  const std::vector<TimeGap> gaps = Chart().Gaps();
  ASSERT_EQ(gaps.size(), 1u);
  const QCPGraphDataContainer& points = *Chart().Series()->data();
  EXPECT_EQ(gaps[0].from, (points.constBegin() + 1)->key);
  EXPECT_EQ(gaps[0].to, (points.constBegin() + 2)->key);
}

TEST_F(ChartInstrument, ThresholdLinesFollowTheAlarmSwitchAndFields) {
  StartWindow();
  const ThresholdLines& lines = *Chart().Thresholds();
  const auto at = [](const QCPItemStraightLine* line) {
    return std::pair(line->point1->coords().y(), line->point2->coords().y());
  };

  form->CheckBox3->setChecked(false);
  form->Edit4->setText(QStringLiteral("30"));
  form->Edit5->setText(QStringLiteral("10"));
  EXPECT_FALSE(lines.High()->visible());
  EXPECT_FALSE(lines.Low()->visible());

  form->CheckBox3->setChecked(true);
  EXPECT_TRUE(lines.High()->visible());
  EXPECT_TRUE(lines.Low()->visible());
  EXPECT_EQ(at(lines.High()), std::pair(30.0, 30.0));
  EXPECT_EQ(at(lines.Low()), std::pair(10.0, 10.0));
  EXPECT_EQ(lines.High()->pen().color(), QColor(Qt::red));
  EXPECT_EQ(lines.Low()->pen().color(), QColor(Qt::blue));
  EXPECT_EQ(lines.High()->pen().style(), Qt::DashLine);
  EXPECT_EQ(lines.Low()->pen().style(), Qt::DashLine);

  form->Edit4->setText(QStringLiteral("35"));
  form->Edit5->setText(QStringLiteral("-5"));
  EXPECT_EQ(at(lines.High()), std::pair(35.0, 35.0));
  EXPECT_EQ(at(lines.Low()), std::pair(-5.0, -5.0));

  // A field that holds no whole number keeps the line where the alarm keeps its value.
  form->Edit4->setText(QStringLiteral("3x"));
  EXPECT_EQ(at(lines.High()), std::pair(35.0, 35.0));
  EXPECT_TRUE(lines.High()->visible());

  form->CheckBox3->setChecked(false);
  EXPECT_FALSE(lines.High()->visible());
  EXPECT_FALSE(lines.Low()->visible());
}

// What is painted is what prints: printing renders the same plot.
TEST_F(ChartInstrument, ThresholdLinesArePaintedOnlyWithTheAlarmOn) {
  StartWindow();
  form->CheckBox1->setChecked(false);  // no series to share the red
  form->Chart1->yAxis->setRange(0.0, 50.0);
  form->Edit4->setText(QStringLiteral("40"));
  form->Edit5->setText(QStringLiteral("10"));
  const int width = form->Chart1->axisRect()->width();

  form->CheckBox3->setChecked(true);
  form->Chart1->yAxis->setRange(0.0, 50.0);
  QImage image = Painted();
  // Dashed: about half of the row painted, well beyond a stray pixel.
  EXPECT_GT(PaintedAlongValue(image, 40.0, Qt::red), width / 4);
  EXPECT_GT(PaintedAlongValue(image, 10.0, Qt::blue), width / 4);
  EXPECT_LT(PaintedAlongValue(image, 40.0, Qt::red), 3 * width) << "dashed, one pixel thin";
  EXPECT_EQ(PaintedAlongValue(image, 25.0, Qt::red), 0);

  form->CheckBox3->setChecked(false);
  form->Chart1->yAxis->setRange(0.0, 50.0);
  image = Painted();
  EXPECT_EQ(PaintedAlongValue(image, 40.0, Qt::red), 0);
  EXPECT_EQ(PaintedAlongValue(image, 10.0, Qt::blue), 0);
}

}  // namespace

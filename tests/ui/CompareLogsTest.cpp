// Two logs on one chart, in the real window against real files: a week-old log laid over this
// week's by clock time and started together, each line read out under its log's name, the
// statistics and the CSV export of either line, the legend, the printed page; a log that
// cannot be read whole refused with the message opening it gives, the chart as it was; and a
// log compared while measuring laid against the first reading.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "chart/ChartReadout.h"
#include "chart/ComparedLine.h"
#include "chart/GappedGraph.h"
#include "chart/TemperatureChart.h"
#include "files/LogReplay.h"
#include "tests/support/LocalDate.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/PrintedPage.h"
#include "tests/support/WholeFile.h"
#include "ui/ChartComparison.h"
#include "ui/ChartMenu.h"
#include "ui/ComparisonAlignment.h"
#include "ui/RS_23.h"

namespace {

// A log of readings every ten minutes from `hour`:`minute` on the header's day `date`
// (mm/dd/yy, as the C locale writes it), reading `first`, `first` + 0.1 ...
std::string TenMinuteLog(const std::string& date, int hour, int minute, int count, double first) {
  std::string text = "VELMO - Temperature saving:  " + date + "\r\n\r\n";
  for (int i = 0; i < count; ++i) {
    const int at = hour * 3600 + minute * 60 + i * 600;
    char record[64];
    std::snprintf(record, sizeof record, "%d\t%02d:%02d:%02d\t+%06.1f\r\n", i + 1, at / 3600,
                  at / 60 % 60, at % 60, first + 0.1 * i);
    text += record;
  }
  return text;
}

class CompareLogs : public LoggerFixture {
 protected:
  void SetUp() override {
    StartWindow();
    WriteFile(dir.File("this-week.txt"), TenMinuteLog("12/11/26", 8, 0, 12, 5.0));
    WriteFile(dir.File("last-week.txt"), TenMinuteLog("12/04/26", 8, 5, 12, 3.0));
  }

  TemperatureChart& Chart() { return form->Chart(); }
  QCustomPlot& Plot() { return *Chart().Plot(); }
  ChartMenu& Menu() { return form->ChartCommands(); }

  void Choose(const QString& item) {
    emit Menu().Menu().aboutToShow();
    QAction* action = Menu().Item(item);
    ASSERT_NE(action, nullptr) << item.toStdString();
    action->trigger();
  }
  void CompareWith(const std::string& path) {
    dialogs.fileAnswers.push_back(QString::fromStdString(path));
    Choose(QStringLiteral("Compare with a log…"));
  }

  void Settle() {
    Plot().replot(QCustomPlot::rpImmediateRefresh);
    QApplication::processEvents();
  }
  QPoint PixelOf(const ChartPoint& point) {
    return QPoint(
        static_cast<int>(std::lround(Plot().xAxis->coordToPixel(KeyFromDateTime(point.x)))),
        static_cast<int>(std::lround(Plot().yAxis->coordToPixel(point.y))));
  }
  // What the read-out says with the mouse on `point`.
  QString HoverOn(const ChartPoint& point) {
    Settle();
    QTest::mouseMove(&Plot(), PixelOf(point));
    return form->Readout().HoverText();
  }
  // The moment a compared point was taken, and where it is drawn.
  static DateTime Taken(const ChartPoint& point) { return point.x + point.dateOffset; }
};

TEST_F(CompareLogs, LastWeekOverThisWeekByClockTimeAndStartedTogether) {
  form->OpenLog(QString::fromStdString(dir.File("this-week.txt")));
  CompareWith(dir.File("last-week.txt"));
  ASSERT_TRUE(dialogs.Texts(QStringLiteral("error")).isEmpty())
      << dialogs.Texts(QStringLiteral("error")).join('\n').toStdString();
  ASSERT_NE(Chart().Comparison(), nullptr);
  EXPECT_EQ(Chart().PointCount(), 12) << "the chart's own line as it was";

  // By clock time: last week's 08:05 lies over this week's 08:05, seven days on.
  const DateTime thisWeek = LocalDateTime(2026, 12, 11, 0, 0, 0);
  std::optional<ChartPoint> first =
      Chart().NearestPoint(LocalDateTime(2026, 12, 11, 8, 5, 0) - thisWeek, ChartLine::Compared);
  ASSERT_TRUE(first);
  EXPECT_NEAR(first->x + thisWeek, LocalDateTime(2026, 12, 11, 8, 5, 0), 0.5 * kOneSecond);
  EXPECT_NEAR(Taken(*first), LocalDateTime(2026, 12, 4, 8, 5, 0), 0.5 * kOneSecond);
  EXPECT_DOUBLE_EQ(first->y, 3.0);
  EXPECT_TRUE(Plot().legend->visible());
  EXPECT_EQ(Chart().Series()->name(), QStringLiteral("this-week.txt"));
  EXPECT_EQ(Chart().Comparison()->Graph()->name(),
            QStringLiteral("last-week.txt, by clock time, 7 d later"));
  EXPECT_EQ(Chart().Comparison()->Graph()->pen().style(), Qt::DashLine);
  EXPECT_NE(Chart().Comparison()->Graph()->pen().color(), Chart().Series()->pen().color());

  // The read-out names the log of the line under the mouse, with the moment it was taken.
  const std::optional<ChartPoint> own = Chart().NearestPoint(first->x - 300 * kOneSecond);
  ASSERT_TRUE(own);
  EXPECT_EQ(HoverOn(*own), QStringLiteral("this-week.txt\n12/11/26 08:00:00\n5"));
  EXPECT_EQ(HoverOn(*first), QStringLiteral("last-week.txt\n12/04/26 08:05:00\n3"));
  // Δ between the lines at about the same clock time.
  Choose(QStringLiteral("Measure…"));
  QTest::mouseClick(&Plot(), Qt::LeftButton, Qt::NoModifier, PixelOf(*own));
  QTest::mouseClick(&Plot(), Qt::LeftButton, Qt::NoModifier, PixelOf(*first));
  EXPECT_EQ(form->Readout().DeltaText(), QStringLiteral("Δt 5 min   Δ -2"));

  // Started together: last week's first reading over this week's first.
  Choose(QStringLiteral("Compare started together"));
  first = Chart().NearestPoint(own->x, ChartLine::Compared);
  ASSERT_TRUE(first);
  EXPECT_NEAR(first->x, own->x, 0.5 * kOneSecond);
  EXPECT_NEAR(Taken(*first), LocalDateTime(2026, 12, 4, 8, 5, 0), 0.5 * kOneSecond);
  EXPECT_EQ(Chart().Comparison()->Graph()->name(),
            QStringLiteral("last-week.txt, started together, 6 d 23 h 55 min later"));
  EXPECT_EQ(HoverOn(*first), QStringLiteral("last-week.txt\n12/04/26 08:05:00\n3"));

  // Either line's figures, under its log's name.
  Choose(QStringLiteral("Statistics of the view…"));
  const QString stats = dialogs.Texts(QStringLiteral("message")).constLast();
  EXPECT_TRUE(
      stats.startsWith(QStringLiteral("this-week.txt\nReadings: 12\nMinimum: 5.00 at 08:00:00")))
      << stats.toStdString();
  EXPECT_TRUE(
      stats.contains(QStringLiteral("\n\nlast-week.txt\nReadings: 12\nMinimum: 3.00 at 08:05:00")))
      << stats.toStdString();

  // The compared line's points in view as CSV, at the moments they were taken.
  dialogs.choices.push_back(1);
  dialogs.fileAnswers.push_back(QString::fromStdString(dir.File("compared.csv")));
  Choose(QStringLiteral("Export points in view as CSV…"));
  const std::string csv = ReadFile(dir.File("compared.csv"));
  EXPECT_EQ(csv.substr(0, 34), "time,temperature\r\n2026-12-04T08:05");
  EXPECT_EQ(dialogs.shown.back().kind, QStringLiteral("choose"));

  // Printed: the legend names both, the footer says how the log is laid.
  const std::string pdf = dir.File("compared.pdf");
  PrintIntoPdf(dialogs, pdf);
  form->Drukuj1Click(nullptr);
  const QString printed = PrintedText(pdf);
  EXPECT_TRUE(printed.contains(QStringLiteral("this-week.txt"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("Compared with last-week.txt, started together")))
      << printed.toStdString();

  Choose(QStringLiteral("Remove comparison"));
  EXPECT_EQ(Chart().Comparison(), nullptr);
  EXPECT_FALSE(form->Readout().SecondMark()) << "measured to a line no longer there";
  EXPECT_FALSE(Plot().legend->visible());
  EXPECT_EQ(Chart().Series()->name(), QStringLiteral("Kanał 1"));
  EXPECT_EQ(HoverOn(*own), QStringLiteral("12/11/26 08:00:00\n5")) << "one line, no names";
}

// A log with a record that cannot be read is refused as opening it stops, with the same words,
// and so is a file that is not there; the chart keeps what it showed.
TEST_F(CompareLogs, ALogWithErrorsIsRefusedAndTheChartStaysAsItWas) {
  form->OpenLog(QString::fromStdString(dir.File("this-week.txt")));
  std::string broken = TenMinuteLog("12/04/26", 8, 5, 6, 3.0);
  broken.insert(broken.find("4\t"), "4\tjunk\t+0003.3\r\n");
  WriteFile(dir.File("broken.txt"), broken);
  const QCPRange time = Plot().xAxis->range();
  const QCPRange values = Plot().yAxis->range();
  const int graphs = Plot().graphCount();
  const std::string replayWords = ReadLogForReplay(dir.File("broken.txt")).error;
  ASSERT_FALSE(replayWords.empty());

  CompareWith(dir.File("broken.txt"));
  CompareWith(dir.File("not-there.txt"));
  const QStringList errors = dialogs.Texts(QStringLiteral("error"));
  ASSERT_EQ(errors.size(), 2);
  EXPECT_EQ(errors[0], QString::fromStdString(replayWords));
  EXPECT_TRUE(errors[1].contains(QStringLiteral("not-there.txt"))) << errors[1].toStdString();
  EXPECT_EQ(Chart().Comparison(), nullptr);
  EXPECT_EQ(Plot().graphCount(), graphs);
  EXPECT_FALSE(Plot().legend->visible());
  EXPECT_EQ(Chart().PointCount(), 12);
  EXPECT_EQ(Plot().xAxis->range(), time);
  EXPECT_EQ(Plot().yAxis->range(), values);

  // A comparison already shown stays as it was too.
  CompareWith(dir.File("last-week.txt"));
  const ComparedLine* shown = Chart().Comparison();
  ASSERT_NE(shown, nullptr);
  CompareWith(dir.File("broken.txt"));
  EXPECT_EQ(Chart().Comparison(), shown);
  EXPECT_EQ(Chart().Comparison()->Points().Size(), 12);
}

TEST(ComparisonAlignmentOf, WholeDaysByClockTimeTheDifferenceStartedTogether) {
  const DateTime monday = LocalDateTime(2026, 12, 14, 8, 0, 0);
  const struct {
    ComparisonAlignment alignment;
    DateTime shown, compared;
    DateTime offset;
    const char* placement;
  } cases[] = {
      {ComparisonAlignment::ClockTime, monday, monday - 7 + 0.25, 7, "by clock time, 7 d later"},
      {ComparisonAlignment::ClockTime, monday, monday + 0.5, 0, "by clock time, at its own time"},
      {ComparisonAlignment::ClockTime, monday, monday + 2.5, -2, "by clock time, 2 d earlier"},
      {ComparisonAlignment::StartTogether, monday, monday - 2.0 / 24, 2.0 / 24,
       "started together, 2 h later"},
      {ComparisonAlignment::StartTogether, monday, monday + 90 * kOneSecond, -90 * kOneSecond,
       "started together, 1 min 30 s earlier"},
  };
  for (const auto& c : cases) {
    const DateTime offset = ComparisonOffset(c.alignment, c.shown, c.compared);
    EXPECT_NEAR(offset, c.offset, 1e-9) << c.placement;
    EXPECT_EQ(ComparisonPlacement(c.alignment, offset), QString::fromUtf8(c.placement));
  }
}

// While measuring, a log compared started together is laid against the first reading once it
// comes, and follows the measurement from then on.
TEST_F(CompareLogs, WhileMeasuringTheComparisonIsLaidAgainstTheFirstReading) {
  CloseWindow();
  UseFakeClock(kMeterShare);
  AddMeter({"--temp", "6.0"});
  StartWindow();
  form->CheckBox1->setChecked(true);
  dialogs.fileAnswers.push_back(QString::fromStdString(dir.File("last-week.txt")));
  Choose(QStringLiteral("Compare started together"));
  Choose(QStringLiteral("Compare with a log…"));
  ASSERT_NE(Chart().Comparison(), nullptr);
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(AwaitSamples(2));
  const std::optional<DateTime> firstReading = Chart().FirstTaken();
  ASSERT_TRUE(firstReading);
  const std::optional<ChartPoint> first =
      Chart().NearestPoint(*firstReading - 3600 * kOneSecond, ChartLine::Compared);
  ASSERT_TRUE(first);
  EXPECT_NEAR(first->x, *firstReading, 0.5 * kOneSecond);
  EXPECT_NEAR(Taken(*first), LocalDateTime(2026, 12, 4, 8, 5, 0), 0.5 * kOneSecond);
  EXPECT_TRUE(Chart().Comparison()->Graph()->name().startsWith(
      QStringLiteral("last-week.txt, started together, 7 d ")))
      << Chart().Comparison()->Graph()->name().toStdString();
  EXPECT_EQ(Chart().Series()->name(), QStringLiteral("qez1.txt"));
}

}  // namespace

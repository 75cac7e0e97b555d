// The open command in the real window against real files: a log written under a 12-hour
// locale, files that are no logs and must not hang the window, a long read that keeps the
// window served and can be given up, a file without records, and readings that are no
// temperature, drawn as gaps in the line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <qcustomplot.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "base/DateTime.h"
#include "chart/ReplayProgress.h"
#include "core/CurrentLog.h"
#include "core/LoggerState.h"
#include "tests/support/LocalDate.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/WholeFile.h"
#include "ui/RS_23.h"

namespace {

namespace fs = std::filesystem;

const std::string kHeader = "VELMO - Temperature saving:  12/11/26\r\n\r\n";

std::string Rec(int count, const std::string& time, const std::string& reading) {
  return std::to_string(count) + "\t" + time + "\t" + reading + "\r\n";
}

// hh:mm:ss of a second of the day.
std::string Clock24(int second) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", second / 3600 % 24, second / 60 % 60,
                second % 60);
  return text;
}

// x of a point, as a DateTime: the time of day plus whole days.
double At(int hour, int minute, int second, int day = 0) {
  return day + (hour * 3600 + minute * 60 + second) / 86400.0;
}

// What a replay may change in the window.
struct WindowState {
  int points;
  QString caption;
  std::string logName;
  bool connectEnabled;
  QString title;
  bool bottomAutomatic;
  int sampleCount;
  double lastValue;

  bool operator==(const WindowState&) const = default;
};

void PrintTo(const WindowState& s, std::ostream* os) {
  *os << s.points << " points, caption \"" << s.caption.toStdString() << "\", log \"" << s.logName
      << "\", connect " << (s.connectEnabled ? "on" : "off") << ", title \""
      << s.title.toStdString() << "\", time axis " << (s.bottomAutomatic ? "auto" : "fixed")
      << ", count " << s.sampleCount << ", last value " << s.lastValue;
}

class ReplayCommand : public LoggerFixture {
 protected:
  void SetUp() override { StartWindow().Edit6->setText(QStringLiteral("room 4")); }

  void Open(const std::string& name) {
    dialogs.fileAnswers.push_back(QString::fromStdString(dir.File(name)));
    form->Otwrz1->trigger();
  }

  WindowState State() const {
    return {form->Chart().PointCount(), form->windowTitle(),
            LoggerState.LogFileName,    form->OpenComm->isEnabled(),
            form->Chart().TitleLine(0), form->Chart().BottomAutomatic(),
            LoggerState.SampleCount,    LoggerState.LastValue};
  }

  // Something on the chart that a replay which changes nothing must leave there.
  void PutAPointOnTheChart() {
    form->Chart().AddPoint(46367.5, 20.0);
    form->Chart().SetTitleLine(0, QStringLiteral("Chart from before"));
    form->Chart().SetBottomAutomatic(false);
    LoggerState.SampleCount = 7;
    LoggerState.LastValue = 20.0;
  }
};

// Once a log is opened this run measures nothing: the default log is let go, so that a logger
// started in this folder may record into it.
TEST_F(ReplayCommand, AReplayLetsGoOfTheDefaultLog) {
  const auto lockedByAnother = [this] {
    const int fd = open(dir.File("qez1.txt").c_str(), O_RDONLY);
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return locked;
  };
  EXPECT_TRUE(lockedByAnother());
  WriteFile(dir.File("day.txt"), kHeader + Rec(1, "10:00:00", "+0020.0"));
  Open("day.txt");
  EXPECT_FALSE(lockedByAnother());
}

// ---- A 12-hour log written by the program itself ----

TEST_F(ReplayCommand, TwelveHourLogWrittenByTheLoggerOpens) {
  ScopedLocale locale("en_US.UTF-8");
  ASSERT_TRUE(locale.ok()) << "locale en_US.UTF-8 is missing: run tools/install-deps.sh";
  // The window made qez1.txt the log; the writer's header and records go there.
  const auto onTheDay = [](int hour, int minute, int second) {
    return LocalDateTime(2026, 12, 11, hour, minute, second);
  };
  WriteLogHeader(onTheDay(9, 0, 0));
  const struct {
    int hour, minute, second;
    const char* reading;
  } samples[] = {{11, 59, 58, "+0021.0"},
                 {12, 0, 1, "+0021.5"},
                 {23, 59, 59, "-0001.5"},
                 {0, 0, 2, "+0019.9"}};
  uint32_t count = 0;
  for (const auto& s : samples) {
    LogFile.Open();
    LogFile.WriteRecord(++count, onTheDay(s.hour, s.minute, s.second), s.reading);
    LogFile.Close();
  }

  Open("qez1.txt");
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text.toStdString();
  ASSERT_EQ(form->Series1->dataCount(), 4);
  const double want[][2] = {
      {At(11, 59, 58), 21.0}, {At(12, 0, 1), 21.5}, {At(23, 59, 59), -1.5}, {At(0, 0, 2, 1), 19.9}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(DateTimeFromKey(form->Series1->data()->at(i)->key), want[i][0], 1e-9) << i;
    EXPECT_DOUBLE_EQ(form->Series1->data()->at(i)->value, want[i][1]) << i;
  }
  EXPECT_EQ(form->Chart().TitleLine(0), QStringLiteral("Chart from 12/11/2026  room 4"));
  EXPECT_FALSE(form->OpenComm->isEnabled());
  // A line without gaps is drawn with QCustomPlot's own sampling, as always.
  form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
  EXPECT_TRUE(form->Series1->adaptiveSampling());
}

// ---- Files that are no logs ----

struct NotAFileCase {
  const char* name;
  std::function<bool()> make;  // puts it at "chosen.txt"
  const char* what;            // how the message says what it is
};

void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }

class ReplayNotAFile : public ReplayCommand, public testing::WithParamInterface<NotAFileCase> {};

// A named pipe or /dev/zero froze the window for good: now each is refused at once, by name,
// and the window stays as it was.
TEST_P(ReplayNotAFile, IsRefusedAndChangesNothing) {
  ASSERT_TRUE(GetParam().make());
  PutAPointOnTheChart();
  const WindowState before = State();
  Open("chosen.txt");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("error"));
  EXPECT_EQ(dialogs.shown[0].text,
            QStringLiteral("Cannot open the log %1: %2")
                .arg(QString::fromStdString(dir.File("chosen.txt")), GetParam().what));
  EXPECT_EQ(State(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReplayNotAFile,
    testing::Values(NotAFileCase{"NamedPipe", [] { return mkfifo("chosen.txt", 0600) == 0; },
                                 "it is a named pipe (FIFO), not a file."},
                    NotAFileCase{"LinkToDevZero",
                                 [] { return symlink("/dev/zero", "chosen.txt") == 0; },
                                 "it is a device, not a file."},
                    NotAFileCase{"Folder", [] { return fs::create_directory("chosen.txt"); },
                                 "it is a folder, not a file."}),
    [](const testing::TestParamInfo<NotAFileCase>& info) { return info.param.name; });

// ---- Long reads ----

// A file of zeros, as a large file goes in a test: one endless line, no record.
void MakeZeros(const std::string& name, off_t size) {
  WriteFile(name, "");
  ASSERT_EQ(truncate(name.c_str(), size), 0);
}

// The window is served between the blocks of a long read, under a progress dialog that names
// the file; a file without a record line then says so.
TEST_F(ReplayCommand, LongReadKeepsTheWindowServedAndAFileOfZerosSaysItHoldsNoRecords) {
  MakeZeros("zeros.txt", 64 << 20);
  int served = 0;
  QString progressLabel;
  QTimer tick;
  tick.setInterval(0);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    ++served;
    if (auto* progress = form->findChild<QProgressDialog*>()) progressLabel = progress->labelText();
  });
  tick.start();
  Open("zeros.txt");
  tick.stop();

  EXPECT_GE(served, 2) << "no events were handled while the file was read";
  EXPECT_EQ(progressLabel, QStringLiteral("Reading zeros.txt..."));
  EXPECT_EQ(form->findChild<QProgressDialog*>(), nullptr) << "the progress dialog is left over";
  const QString path = QString::fromStdString(dir.File("zeros.txt"));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("message"));
  EXPECT_EQ(dialogs.shown[0].text, path + QStringLiteral(" holds no temperature records."));
  // What Open does to the window otherwise is as designed: the file is the log now.
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Logger.     ") + path);
  EXPECT_FALSE(form->OpenComm->isEnabled());
  EXPECT_EQ(form->Chart().PointCount(), 0);
}

// Cancel gives the replay up: chart, title, log name, caption and button stay as they were.
TEST_F(ReplayCommand, CancelledReplayChangesNothing) {
  std::string log = kHeader;
  for (int i = 1; i <= 100'000; ++i) log += Rec(i, Clock24(36000 + i), "+0021.5");
  WriteFile("long.txt", log);
  MakeZeros("zeros.txt", 16 << 20);
  PutAPointOnTheChart();
  const WindowState before = State();
  for (const char* name : {"long.txt", "zeros.txt"}) {
    SCOPED_TRACE(name);
    bool cancelled = false;
    QTimer::singleShot(0, [&] {
      if (auto* progress = form->findChild<QProgressDialog*>()) {
        progress->cancel();
        cancelled = true;
      }
    });
    Open(name);
    EXPECT_TRUE(cancelled) << "no progress dialog to cancel";
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(State(), before);
  }
}

// The dialog itself: it appears once its delay has passed, its bar follows the bytes read,
// and its Cancel button ends the replay at the next block.
TEST_F(ReplayCommand, ProgressDialogShowsTheShareReadAndItsCancelStops) {
  TReplayProgress progress(form.get(), QStringLiteral("/some/where/day.txt"), 0);
  QProgressDialog& dialog = progress.Dialog();
  EXPECT_TRUE(progress.Step(1 << 20, 4 << 20));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.isModal());
  EXPECT_EQ(dialog.labelText(), QStringLiteral("Reading day.txt..."));
  EXPECT_EQ(dialog.value() - dialog.minimum(), (dialog.maximum() - dialog.minimum()) / 4 + 1);
  EXPECT_TRUE(progress.Step(2 << 20, 4 << 20));
  EXPECT_EQ(dialog.value() - dialog.minimum(), (dialog.maximum() - dialog.minimum()) / 2 + 1);

  auto* cancel = dialog.findChild<QAbstractButton*>();
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  EXPECT_FALSE(progress.Step(3 << 20, 4 << 20));
}

// ---- Files without records ----

struct NoRecordsCase {
  const char* name;
  std::string content;
};

void PrintTo(const NoRecordsCase& c, std::ostream* os) { *os << c.name; }

class ReplayNoRecords : public ReplayCommand, public testing::WithParamInterface<NoRecordsCase> {};

TEST_P(ReplayNoRecords, SaysSoNamingTheFile) {
  WriteFile("none.txt", GetParam().content);
  Open("none.txt");
  const QString path = QString::fromStdString(dir.File("none.txt"));
  EXPECT_EQ(dialogs.Texts("message"), QStringList{path + " holds no temperature records."});
  EXPECT_TRUE(dialogs.Texts("error").isEmpty());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Logger.     ") + path);
  EXPECT_FALSE(form->OpenComm->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReplayNoRecords,
    testing::Values(NoRecordsCase{"Empty", ""}, NoRecordsCase{"HeaderOnly", kHeader},
                    NoRecordsCase{"OneEnormousLine", std::string(3 << 20, 'x')}),
    [](const testing::TestParamInfo<NoRecordsCase>& info) { return info.param.name; });

// A log with records says nothing, even when none of them gives a point.
TEST_F(ReplayCommand, RecordsWithoutPointsAreNoEmptyFile) {
  WriteFile("short.txt", kHeader + "1\t10:00:00\r\n");
  Open("short.txt");
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(form->Chart().TitleLine(0), QStringLiteral("Chart from 12/11/26  room 4"));
}

// ---- Readings that are no temperature ----

bool IsLineRed(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90; }

// The chart as it is drawn, and whether the line crosses the column at a DateTime.
class DrawnChart {
 public:
  explicit DrawnChart(QCustomPlot* plot) : plot_(plot) {
    plot_->replot(QCustomPlot::rpImmediateRefresh);
    image_ = plot_->grab().toImage();
  }
  bool LineAt(DateTime x) const {
    const int column =
        static_cast<int>(std::lround(plot_->xAxis->coordToPixel(KeyFromDateTime(x))));
    const QRect area = plot_->axisRect()->rect();
    for (int row = area.top(); row <= area.bottom(); ++row) {
      if (IsLineRed(image_.pixel(column, row))) return true;
    }
    return false;
  }

 private:
  QCustomPlot* plot_;
  QImage image_;
};

// The value axis spans the finite values the way it spans any line: 5 % to 95 % of the height.
void ExpectValueAxisSpans(const QCustomPlot& plot, double low, double high) {
  const QCPRange range = plot.yAxis->range();
  ASSERT_TRUE(std::isfinite(range.lower) && std::isfinite(range.upper));
  const double margin = (high - low) * (1.0 / 0.9 - 1.0) / 2.0;
  EXPECT_NEAR(range.lower, low - margin, 1e-9);
  EXPECT_NEAR(range.upper, high + margin, 1e-9);
}

TEST_F(ReplayCommand, ReadingsThatAreNoTemperatureAreGapsInTheLine) {
  form->CheckBox1->setChecked(true);  // draw the graph
  WriteFile("gaps.txt", kHeader + Rec(1, "10:00:00", "+0020.0") + Rec(2, "10:00:10", "+0021.0") +
                            Rec(3, "10:00:20", "+9e9999") + Rec(4, "10:00:30", "ERR") +
                            Rec(5, "10:00:40", "+0022.0") + Rec(6, "10:00:50", "+0021.5"));
  Open("gaps.txt");
  EXPECT_TRUE(dialogs.shown.empty());
  // One point a record, the bad ones NaN.
  ASSERT_EQ(form->Chart().PointCount(), 6);
  const QCPGraphDataContainer& points = *form->Series1->data();
  EXPECT_TRUE(std::isnan(points.at(2)->value));
  EXPECT_TRUE(std::isnan(points.at(3)->value));
  EXPECT_EQ(points.at(4)->value, 22.0);
  ExpectValueAxisSpans(*form->Chart1, 20.0, 22.0);

  const DrawnChart drawn(form->Chart1);
  EXPECT_TRUE(drawn.LineAt(At(10, 0, 5)));
  EXPECT_FALSE(drawn.LineAt(At(10, 0, 15))) << "the line runs on into the gap";
  EXPECT_FALSE(drawn.LineAt(At(10, 0, 25))) << "the line is drawn across the gap";
  EXPECT_FALSE(drawn.LineAt(At(10, 0, 35)));
  EXPECT_TRUE(drawn.LineAt(At(10, 0, 45)));
}

// Far more records than pixels: the chart draws the reduced line, which keeps the gaps too.
TEST_F(ReplayCommand, TheReducedLineKeepsTheGaps) {
  form->CheckBox1->setChecked(true);
  constexpr int kRecords = 30'000;  // a sample every 2 s from midnight: over 16 hours
  std::string log = kHeader;
  double low = 1e9, high = -1e9;
  for (int i = 0; i < kRecords; ++i) {
    const bool gap = (i >= 10'000 && i < 11'000) || i == 20'000;
    char reading[16];
    const double value = 20.0 + 2.0 * std::sin(i / 700.0);
    std::snprintf(reading, sizeof reading, "+%06.1f", value);
    if (!gap) {
      low = std::min(low, std::stod(reading));
      high = std::max(high, std::stod(reading));
    }
    log += Rec(i + 1, Clock24(2 * i), gap ? (i % 2 == 0 ? "+9e9999" : "ERR") : reading);
  }
  WriteFile("long.txt", log);
  Open("long.txt");
  EXPECT_TRUE(dialogs.shown.empty());
  ASSERT_EQ(form->Chart().PointCount(), kRecords);
  ExpectValueAxisSpans(*form->Chart1, low, high);

  const DrawnChart drawn(form->Chart1);
  const QCPGraphDataContainer& shown = *form->Series1->data();
  ASSERT_LT(shown.size(), kRecords) << "the chart is not drawing the reduced line";
  int nans = 0;
  for (auto it = shown.constBegin(); it != shown.constEnd(); ++it) {
    if (std::isnan(it->value)) {
      ++nans;
    } else {
      EXPECT_TRUE(it->value >= low && it->value <= high) << "an extreme that no reading had";
    }
  }
  EXPECT_EQ(nans, 2) << "one break for each run of bad readings";
  // QCustomPlot's sampling would pass over a NaN among the points of a pixel.
  EXPECT_FALSE(form->Series1->adaptiveSampling());
  EXPECT_TRUE(drawn.LineAt(At(0, 0, 2 * 5'000)));
  EXPECT_FALSE(drawn.LineAt(At(0, 0, 2 * 10'500))) << "the line is drawn across the gap";
  EXPECT_TRUE(drawn.LineAt(At(0, 0, 2 * 15'000)));
}

// The live measurement adds a reading that is no temperature point by point: the same gap.
TEST_F(ReplayCommand, ChartTakesAPointThatIsNoTemperatureAsAGap) {
  form->CheckBox1->setChecked(true);
  TemperatureChart& chart = form->Chart();
  chart.AddPoint(At(10, 0, 0), 20.0);
  chart.AddPoint(At(10, 0, 10), 21.0);
  chart.AddPoint(At(10, 0, 20), std::numeric_limits<double>::quiet_NaN());
  chart.AddPoint(At(10, 0, 30), std::numeric_limits<double>::infinity());
  chart.AddPoint(At(10, 0, 40), 23.0);
  chart.AddPoint(At(10, 0, 50), 22.5);
  chart.Refresh();
  ASSERT_EQ(chart.PointCount(), 6);
  EXPECT_TRUE(std::isnan(form->Series1->data()->at(3)->value)) << "infinity is plotted";
  ExpectValueAxisSpans(*form->Chart1, 20.0, 23.0);
  const DrawnChart drawn(form->Chart1);
  EXPECT_TRUE(drawn.LineAt(At(10, 0, 5)));
  EXPECT_FALSE(drawn.LineAt(At(10, 0, 25)));
  EXPECT_TRUE(drawn.LineAt(At(10, 0, 45)));
}

}  // namespace

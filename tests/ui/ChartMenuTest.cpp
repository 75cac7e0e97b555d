// The chart's context menu in the real window: its items, the keys on the chart, the
// statistics of what the view shows, the chart saved as a picture and copied, and the points
// in view exported as CSV and read back, from a measurement and from a replayed log, under a
// comma-decimal locale too. Failures to write say so and change nothing, onto a full or
// read-only disk too; a long CSV export keeps the window served and its Cancel leaves nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <qcustomplot.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "chart/ChartExport.h"
#include "core/LoggerState.h"
#include "tests/support/FillUp.h"
#include "tests/support/LocalDate.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/PrintedPage.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTmpfs.h"
#include "tests/support/WholeFile.h"
#include "ui/ChartMenu.h"
#include "ui/RS_23.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSecond = 1.0 / 86400.0;

const QString kStatistics = QStringLiteral("Statistics of the view…");
const QString kSave = QStringLiteral("Save chart as…");
const QString kCopy = QStringLiteral("Copy chart");
const QString kCsv = QStringLiteral("Export points in view as CSV…");

// A reading as the meter gives it and the number it converts to (NaN: none).
struct Reading {
  const char* text;
  double value;
};

// One line of the exported CSV, read back.
struct CsvRow {
  std::time_t time;
  QString temperature;
};

// The seconds since the epoch of a local date-time, as the C library counts them.
std::time_t EpochOf(DateTime value) {
  std::tm local = LocalFromDateTime(value);
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Whether the file holds exactly `bytes`; said without the file's content, which may be long.
testing::AssertionResult Holds(const std::string& path, const std::string& bytes) {
  const std::string now = ReadFile(path);
  if (now == bytes) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << path << " holds " << now.size() << " bytes beginning \"" << now.substr(0, 40)
         << "\", not the " << bytes.size() << " bytes it held";
}

// The lines of a file.
long LinesIn(const std::string& path) {
  const std::string bytes = ReadFile(path);
  return std::count(bytes.begin(), bytes.end(), '\n');
}

class ChartMenuTest : public LoggerFixture {
 protected:
  void SetUp() override {
    StartWindow();
    form->CheckBox1->setChecked(true);  // the line is drawn
  }

  ChartMenu& Menu() { return form->ChartCommands(); }
  QCustomPlot& Plot() { return *form->Chart1; }

  // The readings presented one second apart from `start`, as the measurement presents them.
  void Present(DateTime start, const std::vector<Reading>& readings) {
    for (std::size_t i = 0; i < readings.size(); ++i) {
      form->HandOut(form->SampleOf(CycleEvent::Sample(start + static_cast<double>(i) * kSecond,
                                                      readings[i].text, readings[i].value, 0)));
    }
    QApplication::processEvents();
  }

  // The view from `from` to `to`, as the measurement's time window sets it.
  void View(DateTime from, DateTime to) {
    form->Chart().SetBottomAutomatic(false);
    form->Chart().SetBottomMaximum(to);
    form->Chart().SetBottomMinimum(from);
    form->Chart().Refresh();
  }

  // `count` readings two seconds apart, all in view: a long recording.
  void ViewOfLength(int count) {
    const DateTime start = LocalDateTime(2026, 12, 1, 0, 0, 0);
    std::vector<double> xs(count);
    std::vector<double> ys(count);
    for (int i = 0; i < count; ++i) {
      xs[i] = start + 2 * i * kSecond;
      ys[i] = 21.5 + (i % 100) / 10.0;
    }
    form->Chart().AddPoints(xs, ys);
    View(xs.front(), xs.back());
  }

  // The lines the points in view make in a CSV file.
  std::string CsvPointsText() {
    const QByteArray csv = PointsAsCsv(form->Chart().PointsInView());
    return csv.mid(csv.indexOf('\n') + 1).toStdString();
  }

  void Run(const QString& item, const std::string& answer = std::string()) {
    if (!answer.empty()) dialogs.fileAnswers.push_back(QString::fromStdString(answer));
    QAction* action = Menu().Item(item);
    ASSERT_NE(action, nullptr) << item.toStdString();
    action->trigger();
  }

  static std::vector<CsvRow> ReadCsv(const std::string& path, std::string* header) {
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    const QList<QByteArray> lines = file.readAll().split('\n');
    std::vector<CsvRow> rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      QByteArray line = lines[i];
      if (i == lines.size() - 1) {
        EXPECT_TRUE(line.isEmpty()) << "the last line has no line end";
        break;
      }
      EXPECT_TRUE(line.endsWith('\r')) << "line " << i << " does not end in CR LF";
      line.chop(1);
      if (i == 0) {
        *header = line.toStdString();
        continue;
      }
      const qsizetype comma = line.indexOf(',');
      const QDateTime time =
          QDateTime::fromString(QString::fromLatin1(line.left(comma)), Qt::ISODateWithMs);
      EXPECT_TRUE(time.isValid()) << line.toStdString();
      EXPECT_NE(time.timeSpec(), Qt::LocalTime) << "no offset in " << line.toStdString();
      rows.push_back({static_cast<std::time_t>(time.toSecsSinceEpoch()),
                      QString::fromUtf8(line.mid(comma + 1))});
    }
    return rows;
  }
};

TEST_F(ChartMenuTest, OffersItsItemsOnARightClickAndTheMenuKey) {
  QStringList texts;
  for (QAction* action : Menu().Menu().actions()) {
    if (action->isVisible() && !action->isSeparator()) texts << action->text();
  }
  // No measurement moves the time axis: the view comes back to all the points.
  EXPECT_EQ(
      texts,
      QStringList({QStringLiteral("Fit all"), kStatistics, QStringLiteral("Measure…"),
                   QStringLiteral("Measurement in pictures and prints"),
                   QStringLiteral("Add a note here…"), QStringLiteral("Compare with a log…"),
                   QStringLiteral("Compare by clock time"),
                   QStringLiteral("Compare started together"), QStringLiteral("Remove comparison"),
                   kSave, kCopy, kCsv, QStringLiteral("Print preview…")}));
  EXPECT_EQ(Menu().Item(kStatistics)->shortcut(), QKeySequence(Qt::Key_S));
  EXPECT_EQ(Menu().Item(QStringLiteral("Add a note here…"))->shortcut(), QKeySequence(Qt::Key_N));
  emit Menu().Menu().aboutToShow();
  EXPECT_FALSE(Menu().Item(QStringLiteral("Remove comparison"))->isEnabled()) << "none shown";
  EXPECT_TRUE(Menu().Item(QStringLiteral("Compare by clock time"))->isChecked());

  const QPoint at(Plot().width() / 2, Plot().height() / 2);
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, Plot().mapToGlobal(at));
  QApplication::sendEvent(&Plot(), &click);
  EXPECT_TRUE(Menu().Menu().isVisible()) << "a right click shows the menu";
  Menu().Menu().hide();

  QContextMenuEvent request(QContextMenuEvent::Keyboard, at, Plot().mapToGlobal(at));
  QApplication::sendEvent(&Plot(), &request);
  EXPECT_TRUE(Menu().Menu().isVisible()) << "a keyboard request shows the menu";
  Menu().Menu().hide();

  QKeyEvent key(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
  QApplication::sendEvent(&Plot(), &key);
  EXPECT_TRUE(Menu().Menu().isVisible()) << "the Menu key shows the menu";
  Menu().Menu().hide();
  EXPECT_TRUE(dialogs.shown.empty()) << "the menu runs nothing by itself";

  // The window's own menus are as they were.
  QStringList menus;
  for (QAction* action : form->menuBar()->actions()) menus << action->text();
  EXPECT_EQ(menus, (QStringList{"File", "Help", "Options", "Logs"}));
}

// Only what the view shows counts, and only temperatures: the points before and after it
// and the gap among them do not.
TEST_F(ChartMenuTest, StatisticsOfTheViewOnTheSKey) {
  const DateTime start = LocalDateTime(2026, 12, 11, 14, 0, 0);
  Present(start, {{"+0050.0", 50.0},
                  {"+0020.0", 20.0},
                  {"+0018.5", 18.5},
                  {"  ERR  ", kNaN},
                  {"+0023.0", 23.0},
                  {"+0022.5", 22.5},
                  {"-0040.0", -40.0}});
  View(start + kSecond, start + 5 * kSecond);

  QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
  QApplication::sendEvent(&Plot(), &press);

  ASSERT_FALSE(dialogs.shown.empty());
  const ScriptedDialogs::Shown& shown = dialogs.shown.back();
  EXPECT_EQ(shown.title, QStringLiteral("Statistics of the view"));
  for (const char* line : {"Readings: 4", "Minimum: 18.50 at 14:00:02",
                           "Maximum: 23.00 at 14:00:04", "Mean: 21.00", "Span: 4 s"}) {
    EXPECT_TRUE(shown.text.contains(QLatin1String(line))) << line << " not in\n"
                                                          << shown.text.toStdString();
  }
}

// The CSV of a measurement reads back point for point: every point in view, its local time
// to the second and its temperature with a decimal point, or the reading a gap had.
class ChartCsvExport : public ChartMenuTest, public testing::WithParamInterface<const char*> {};

TEST_P(ChartCsvExport, ReadsBackPointForPoint) {
  ScopedLocale locale(GetParam());
  ASSERT_LOCALE(locale, GetParam());
  const QLocale savedQt;
  QLocale::setDefault(QLocale(QString::fromLatin1(GetParam()).section('.', 0, 0)));

  const DateTime start = LocalDateTime(2026, 12, 11, 23, 59, 57);  // across midnight
  const std::vector<Reading> readings = {{"+0010.0", 10.0},   {"+0021.3", 21.3}, {" ERR   ", kNaN},
                                         {"-0003.75", -3.75}, {"+1,5e99", kNaN}, {"+0000.0", 0.0},
                                         {"+0099.9", 99.9}};
  Present(start, readings);
  View(start + kSecond, start + 5 * kSecond);
  const std::string path = dir.File("view.csv");
  Run(kCsv, path);
  QLocale::setDefault(savedQt);
  EXPECT_TRUE(dialogs.Texts("error").isEmpty()) << dialogs.Texts("error").join('\n').toStdString();

  std::string header;
  const std::vector<CsvRow> rows = ReadCsv(path, &header);
  EXPECT_EQ(header, "time,temperature");
  ASSERT_EQ(rows.size(), 5u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Reading& reading = readings[i + 1];
    const DateTime at = start + static_cast<double>(i + 1) * kSecond;
    EXPECT_EQ(rows[i].time, EpochOf(at)) << "row " << i;
    if (std::isnan(reading.value)) {
      const QString text = QString::fromLatin1(reading.text);
      EXPECT_EQ(rows[i].temperature, text.contains(',') ? '"' + text + '"' : text) << "row " << i;
    } else {
      bool ok = false;
      EXPECT_DOUBLE_EQ(QLocale::c().toDouble(rows[i].temperature, &ok), reading.value)
          << "row " << i << ": " << rows[i].temperature.toStdString();
      EXPECT_TRUE(ok) << rows[i].temperature.toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, ChartCsvExport, testing::Values("C", "de_DE.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(0, 5) == "de_DE" ? "CommaDecimal"
                                                                                  : "C";
                         });

// A replayed log: the reading of a record that is no temperature comes out as it was logged,
// and the times are the dates the header gives the log, the day turning at midnight.
TEST_F(ChartMenuTest, CsvOfAReplayedLogKeepsItsReadingsAndDates) {
  const std::string log = dir.File("old.txt");
  std::ofstream(log, std::ios::binary) << "VELMO - Temperature saving:  12/11/26\r\n\r\n"
                                       << "1\t23:59:58\t+0021.5\r\n"
                                       << "2\t23:59:59\t  ERR  \r\n"
                                       << "3\t00:00:00\t-0001.2\r\n";
  dialogs.fileAnswers.push_back(QString::fromStdString(log));
  form->Otwrz1Click(form->Otwrz1);
  ASSERT_EQ(form->Chart().PointCount(), 3);

  const std::string path = dir.File("replay.csv");
  Run(kCsv, path);
  EXPECT_TRUE(dialogs.Texts("error").isEmpty()) << dialogs.Texts("error").join('\n').toStdString();
  std::string header;
  const std::vector<CsvRow> rows = ReadCsv(path, &header);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].time, EpochOf(LocalDateTime(2026, 12, 11, 23, 59, 58)));
  EXPECT_EQ(rows[1].time, EpochOf(LocalDateTime(2026, 12, 11, 23, 59, 59)));
  EXPECT_EQ(rows[2].time, EpochOf(LocalDateTime(2026, 12, 12, 0, 0, 0)));
  EXPECT_EQ(rows[0].temperature, QStringLiteral("21.5"));
  EXPECT_EQ(rows[1].temperature, QStringLiteral("  ERR  "));
  EXPECT_EQ(rows[2].temperature, QStringLiteral("-1.2"));
}

struct PictureCase {
  const char* name;
  const char* file;
  const char* filter;  // chosen in the dialog; empty: as it opens
  const char* magic;   // how the file starts
};

class ChartPicture : public ChartMenuTest, public testing::WithParamInterface<PictureCase> {};

// The chart as shown goes to a file of the kind the name or the chosen filter says.
TEST_P(ChartPicture, IsSavedAsTheKindChosen) {
  const PictureCase& c = GetParam();
  Present(LocalDateTime(2026, 12, 11, 14, 0, 0), {{"+0020.0", 20.0}, {"+0025.0", 25.0}});
  if (*c.filter != '\0') Menu().PictureDialog().selectNameFilter(QString::fromLatin1(c.filter));
  const std::string path = dir.File(c.file);
  Run(kSave, path);
  EXPECT_TRUE(dialogs.Texts("error").isEmpty()) << dialogs.Texts("error").join('\n').toStdString();

  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
  const QByteArray bytes = file.readAll();
  EXPECT_GT(bytes.size(), 1000) << path;
  EXPECT_TRUE(bytes.contains(c.magic)) << path;
  EXPECT_EQ(bytes.indexOf(c.magic), std::string(c.magic) == "<svg" ? bytes.indexOf("<svg") : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ChartPicture,
    testing::Values(PictureCase{"Png", "chart.png", "", "\x89PNG"},
                    PictureCase{"Svg", "chart.svg", "", "<svg"},
                    PictureCase{"Pdf", "chart.pdf", "", "%PDF-"},
                    // The extension wins over the filter left selected.
                    PictureCase{"PngNameSvgFilter", "chart.png", "SVG drawing (*.svg)", "\x89PNG"},
                    // Without an extension the filter decides.
                    PictureCase{"PdfByFilter", "chart", "PDF document (*.pdf)", "%PDF-"}),
    [](const testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

// The PNG is the chart as it is shown: its size, and the line in its colour on a light plot.
TEST_F(ChartMenuTest, PngIsTheChartAsShown) {
  Present(LocalDateTime(2026, 12, 11, 14, 0, 0),
          {{"+0020.0", 20.0}, {"+0025.0", 25.0}, {"+0021.0", 21.0}});
  const std::string path = dir.File("chart.png");
  Run(kSave, path);
  const QImage image(QString::fromStdString(path));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), Plot().size());
  const QColor line = form->Series1->pen().color();
  int linePixels = 0;
  int lightPixels = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.rgb() == line.rgb()) ++linePixels;
      if (pixel.lightness() > 200) ++lightPixels;
    }
  }
  EXPECT_GT(linePixels, 20) << "the line is not drawn in " << line.name().toStdString();
  EXPECT_GT(lightPixels, image.width() * image.height() / 2);
}

TEST_F(ChartMenuTest, CopyPutsTheChartOnTheClipboard) {
  Present(LocalDateTime(2026, 12, 11, 14, 0, 0), {{"+0020.0", 20.0}, {"+0025.0", 25.0}});
  QApplication::clipboard()->clear();
  Run(kCopy);
  const QImage image = QApplication::clipboard()->image();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), Plot().size());
}

// A file that cannot be written is reported with what to do, and no command goes on as if it
// had been; a cancelled dialog does nothing.
TEST_F(ChartMenuTest, WriteFailuresSayWhatToDo) {
  Present(LocalDateTime(2026, 12, 11, 14, 0, 0), {{"+0020.0", 20.0}});
  const std::string missing = dir.File("no such folder");
  for (const auto& [item, name] :
       {std::pair{kSave, std::string("chart.png")}, std::pair{kSave, std::string("chart.pdf")},
        std::pair{kCsv, std::string("view.csv")}}) {
    dialogs.shown.clear();
    Run(item, missing + "/" + name);
    const QStringList errors = dialogs.Texts("error");
    ASSERT_EQ(errors.size(), 1) << name;
    EXPECT_TRUE(errors[0].contains(QString::fromStdString(missing + "/" + name)))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Choose a folder"))) << errors[0].toStdString();
  }
  EXPECT_FALSE(std::filesystem::exists(missing));

  const auto files = [this] {
    return std::distance(std::filesystem::directory_iterator(dir.File(".")),
                         std::filesystem::directory_iterator());
  };
  const auto before = files();
  dialogs.shown.clear();
  Run(kSave);  // cancelled
  Run(kCsv);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(files(), before);
}

// ---- A disk that takes nothing, and long exports ----

// How the file is made: the chart's menu, or printing into a PDF file.
enum class Via { Csv, Picture, Print };

struct TroubleCase {
  const char* name;
  Via via;
  const char* file;
  bool readOnly;  // the disk made read-only; otherwise full
};

void PrintTo(const TroubleCase& c, std::ostream* os) { *os << c.name; }

class ExportOntoATroubledDisk : public ChartMenuTest,
                                public testing::WithParamInterface<TroubleCase> {};

// Every export onto a disk that is full or read-only says so, what failed and what to do;
// the file of an earlier export keeps its bytes, and nothing is left beside it.
TEST_P(ExportOntoATroubledDisk, SaysWhyAndLeavesTheEarlierFile) {
  const TroubleCase& c = GetParam();
  const std::string disk = dir.File("disk");
  MOUNT_TMPFS_OR_SKIP(tmpfs, disk, "size=256k");
  Present(LocalDateTime(2026, 12, 11, 14, 0, 0),
          {{"+0020.0", 20.0}, {"+0025.0", 25.0}, {"+0021.0", 21.0}});
  const std::string path = disk + "/" + c.file;
  const std::string earlier = "the earlier export\n";
  WriteFile(path, earlier);
  if (c.readOnly) {
    ASSERT_EQ(tmpfs.SetReadOnly(true), 0);
  } else {
    ASSERT_TRUE(FillUp(disk + "/filler"));
  }
  const std::vector<std::string> before = Names(disk);

  if (c.via == Via::Print) {
    PrintIntoPdf(dialogs, path);
    form->Drukuj1->trigger();
  } else {
    Run(c.via == Via::Csv ? kCsv : kSave, path);
  }

  const QStringList errors = dialogs.Texts("error");
  ASSERT_EQ(errors.size(), 1) << "no error for " << c.file;
  for (const QString& part :
       {QString::fromStdString(path),
        QStringLiteral(": the disk is %1").arg(c.readOnly ? "read-only" : "full"),
        QStringLiteral("Choose a folder")}) {
    EXPECT_TRUE(errors[0].contains(part))
        << part.toStdString() << " not in " << errors[0].toStdString();
  }
  EXPECT_TRUE(Holds(path, earlier));
  EXPECT_EQ(Names(disk), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ExportOntoATroubledDisk,
    testing::Values(TroubleCase{"CsvFull", Via::Csv, "view.csv", false},
                    TroubleCase{"PngFull", Via::Picture, "chart.png", false},
                    TroubleCase{"SvgFull", Via::Picture, "chart.svg", false},
                    TroubleCase{"PdfFull", Via::Picture, "chart.pdf", false},
                    TroubleCase{"CsvReadOnly", Via::Csv, "view.csv", true},
                    TroubleCase{"PngReadOnly", Via::Picture, "chart.png", true},
                    TroubleCase{"SvgReadOnly", Via::Picture, "chart.svg", true},
                    TroubleCase{"PdfReadOnly", Via::Picture, "chart.pdf", true},
                    // Printing into a PDF file is an export too.
                    TroubleCase{"PrintedFull", Via::Print, "printed.pdf", false},
                    TroubleCase{"PrintedReadOnly", Via::Print, "printed.pdf", true}),
    [](const testing::TestParamInfo<TroubleCase>& info) { return info.param.name; });

constexpr int kLongView = 1000000;

// The window's events are handled while a long view is written: a timer on the window's
// thread fires before the file is there.
TEST_F(ChartMenuTest, LongCsvExportKeepsTheWindowServed) {
  ViewOfLength(kLongView);
  const std::string path = dir.File("long.csv");
  std::vector<std::string> expected = Names(dir.File("."));
  expected.push_back("long.csv");
  std::sort(expected.begin(), expected.end());
  int servedBeforeTheFile = 0;
  QTimer tick;
  tick.setInterval(0);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (!std::filesystem::exists(path)) ++servedBeforeTheFile;
  });
  tick.start();
  Run(kCsv, path);
  tick.stop();

  EXPECT_GE(servedBeforeTheFile, 1) << "no event was handled while the points were written";
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(LinesIn(path), kLongView + 1);
  EXPECT_EQ(form->findChild<QProgressDialog*>(), nullptr) << "the progress dialog is left over";
  EXPECT_EQ(Names(dir.File(".")), expected);
}

class CancelledCsvExport : public ChartMenuTest, public testing::WithParamInterface<bool> {};

// The progress dialog follows the points written; its Cancel stops the export, and the file
// of an earlier export, if there is one, keeps its bytes. Nothing is left beside it.
TEST_P(CancelledCsvExport, LeavesTheEarlierFileAsItWas) {
  const bool earlierFile = GetParam();
  ViewOfLength(kLongView);
  const std::string path = dir.File("view.csv");
  const std::string earlier = "time,temperature\r\n2026-12-01T00:00:00+01:00,20\r\n";
  if (earlierFile) WriteFile(path, earlier);
  const std::vector<std::string> before = Names(dir.File("."));

  QString label;
  bool cancelled = false;
  QTimer tick;
  tick.setInterval(0);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    auto* progress = form->findChild<QProgressDialog*>();
    // Cancelled once some of the points are written.
    if (progress == nullptr || cancelled || progress->value() <= progress->minimum() + 1) return;
    label = progress->labelText();
    progress->cancel();
    cancelled = true;
  });
  tick.start();
  Run(kCsv, path);
  tick.stop();

  EXPECT_TRUE(cancelled) << "no progress to cancel";
  EXPECT_EQ(label, QStringLiteral("Writing view.csv..."));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(Names(dir.File(".")), before);
  if (earlierFile) {
    EXPECT_TRUE(Holds(path, earlier));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, CancelledCsvExport, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "OverAnEarlierFile" : "WithNoFileBefore";
                         });

// Once the export takes longer than its delay (none here), the replay's dialog shows: modal,
// named for the command and the file, its bar moving; its Cancel button stops the export.
TEST_F(ChartMenuTest, LongCsvExportShowsTheProgressDialog) {
  ViewOfLength(kLongView);
  const std::string path = dir.File("shown.csv");
  const std::vector<std::string> before = Names(dir.File("."));
  bool shown = false;
  bool clicked = false;
  QTimer tick;
  tick.setInterval(0);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    auto* progress = form->findChild<QProgressDialog*>();
    if (progress == nullptr || clicked || !progress->isVisible() ||
        progress->value() <= progress->minimum() + 1) {
      return;
    }
    shown = progress->isModal() &&
            progress->windowTitle() == QStringLiteral("Export points in view as CSV") &&
            progress->labelText() == QStringLiteral("Writing shown.csv...");
    auto* cancel = progress->findChild<QAbstractButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    clicked = true;
  });
  tick.start();
  ExportPointsAsCsv(form.get(), QString::fromStdString(path), CsvPointsInView(form->Chart()), 0);
  tick.stop();

  EXPECT_TRUE(clicked) << "the dialog did not show while the points were written";
  EXPECT_TRUE(shown) << "not the export's modal dialog";
  EXPECT_EQ(Names(dir.File(".")), before);
}

// What stands at the chosen name before an export: a file keeps its mode, a symbolic link
// stays and the file it names is replaced, and a folder is refused, named as what it is.
TEST_F(ChartMenuTest, WhatStandsAtTheNameBefore) {
  Present(LocalDateTime(2026, 12, 11, 14, 0, 0), {{"+0020.0", 20.0}});
  namespace fs = std::filesystem;
  const std::string csv = "time,temperature\r\n" + CsvPointsText();

  WriteFile(dir.File("kept.csv"), "earlier");
  fs::permissions(dir.File("kept.csv"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Run(kCsv, dir.File("kept.csv"));
  EXPECT_TRUE(Holds(dir.File("kept.csv"), csv));
  EXPECT_EQ(fs::status(dir.File("kept.csv")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  fs::create_directory(dir.File("elsewhere"));
  WriteFile(dir.File("elsewhere/real.csv"), "earlier");
  fs::create_symlink("elsewhere/real.csv", dir.File("link.csv"));
  Run(kCsv, dir.File("link.csv"));
  EXPECT_TRUE(fs::is_symlink(dir.File("link.csv")));
  EXPECT_TRUE(Holds(dir.File("elsewhere/real.csv"), csv));
  EXPECT_EQ(Names(dir.File("elsewhere")), std::vector<std::string>{"real.csv"});

  fs::create_directory(dir.File("folder.csv"));
  Run(kCsv, dir.File("folder.csv"));
  EXPECT_TRUE(fs::is_directory(dir.File("folder.csv")));
  EXPECT_TRUE(fs::is_empty(dir.File("folder.csv")));
  EXPECT_EQ(dialogs.Texts("error"),
            QStringList{QStringLiteral("Cannot export the points to %1: it is a folder, not a "
                                       "file. Choose a folder you may write to and that has "
                                       "room, or another name.")
                            .arg(QString::fromStdString(dir.File("folder.csv")))});
  // The program's start is the one line in the events file; no temporary file is left.
  EXPECT_EQ(Names(dir.File(".")),
            (std::vector<std::string>{"elsewhere", "folder.csv", "kept.csv", "link.csv",
                                      "qez1.events.txt", "qez1.txt"}));
}

}  // namespace

namespace {

// The save dialogs open in the log's folder on a name that says which log and which span of
// it the file holds.
TEST_F(ChartMenuTest, SaveDialogsProposeTheLogsNameAndTheView) {
  ASSERT_EQ(LoggerState.LogFileName, "qez1.txt");  // in the working folder
  View(LocalDateTime(2026, 12, 13, 14, 0, 0), LocalDateTime(2026, 12, 13, 16, 0, 0));
  Run(kCsv);  // cancelled: nothing is written, the proposal stays to be seen
  const QFileDialog& csv = Menu().CsvDialog();
  EXPECT_EQ(csv.directory().absolutePath(), QString::fromStdString(dir.Path().string()));
  ASSERT_EQ(csv.selectedFiles().size(), 1);
  EXPECT_EQ(QFileInfo(csv.selectedFiles().first()).fileName(),
            QStringLiteral("qez1_2026-12-13_1400-1600.csv"));

  View(LocalDateTime(2026, 12, 13, 22, 0, 0), LocalDateTime(2026, 12, 14, 6, 30, 0));
  Run(kSave);
  const QFileDialog& picture = Menu().PictureDialog();
  EXPECT_EQ(picture.directory().absolutePath(), QString::fromStdString(dir.Path().string()));
  ASSERT_EQ(picture.selectedFiles().size(), 1);
  EXPECT_EQ(QFileInfo(picture.selectedFiles().first()).fileName(),
            QStringLiteral("qez1_2026-12-13_2200-2026-12-14_0630.png"));
}

}  // namespace

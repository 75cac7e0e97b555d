// The main window as it stands after creation: design, English captions, the chart's
// settings, and what start-up does with the default log: the previous run kept, another
// copy's log left alone, and a log that cannot be made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <qcustomplot.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFontInfo>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "core/LoggerState.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/WholeFile.h"
#include "ui/ColorBox.h"
#include "ui/RS_23.h"

namespace {

class MainWindow : public LoggerFixture {};

TEST_F(MainWindow, CreationSetsStateCaptionAndEmptiesTheLog) {
  CreateWindow();
  EXPECT_EQ(Form1, form.get());
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Logger.       qez1.txt"));
  EXPECT_EQ(LoggerState.LogFileName, "qez1.txt");
  EXPECT_EQ(LoggerState.SampleCount, 0);
  EXPECT_TRUE(LoggerState.WorkerEnabled);
  EXPECT_EQ(ReadFile(dir.File("qez1.txt")), "");
  EXPECT_TRUE(form->OpenComm->isEnabled());
}

// The log is emptied at every start, but what the previous run recorded in it is kept first,
// named for the time of its last record, and the user is told. A bare header (a run that
// recorded nothing) is not worth a file.
TEST_F(MainWindow, CreationKeepsThePreviousRunBeforeEmptyingTheLog) {
  const std::string previous =
      "VELMO - Temperature saving:  01/02/26\r\n\r\n1\t23:59:58\t+0020.0\r\n"
      "2\t00:00:01\t+0020.5\r\n";
  std::ofstream(dir.File("qez1.txt")) << previous;
  // As the logger leaves it: last written right after its last record.
  std::tm written{};
  written.tm_year = 126;
  written.tm_mday = 3;
  written.tm_sec = 2;
  written.tm_isdst = -1;
  const struct timespec times[2] = {{mktime(&written), 0}, {mktime(&written), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.File("qez1.txt").c_str(), times, 0), 0);
  // The name a later run would take is taken already: nothing is ever replaced.
  std::ofstream(dir.File("qez1-2026-01-03_00-00-01.txt")) << "mine";
  CreateWindow();
  EXPECT_EQ(ReadFile(dir.File("qez1.txt")), "");
  EXPECT_EQ(ReadFile(dir.File("qez1-2026-01-03_00-00-01-2.txt")), previous);
  EXPECT_EQ(ReadFile(dir.File("qez1-2026-01-03_00-00-01.txt")), "mine");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            QStringLiteral("The readings of the previous run were kept as "
                           "qez1-2026-01-03_00-00-01-2.txt. qez1.txt starts empty for this run."));
  // The save dialog's first filter shows it.
  EXPECT_EQ(form->SaveDialog1->nameFilters().constFirst(), QStringLiteral("Text Files (*.txt)"));
  CloseWindow();

  std::ofstream(dir.File("qez1.txt")) << "VELMO - Temperature saving:  01/02/26\r\n\r\n";
  dialogs.shown.clear();
  CreateWindow();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(ReadFile(dir.File("qez1.txt")), "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

// Another copy of the logger records in this folder: its log is left exactly as it is, and
// this copy says so and offers what it still can.
TEST_F(MainWindow, LogHeldByAnotherLoggerIsLeftAlone) {
  const std::string theirs =
      "VELMO - Temperature saving:  01/02/26\r\n\r\n1\t10:00:00\t+0020.0\r\n";
  std::ofstream(dir.File("qez1.txt")) << theirs;
  const int other = open(dir.File("qez1.txt").c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  CreateWindow();
  EXPECT_EQ(ReadFile(dir.File("qez1.txt")), theirs);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  EXPECT_FALSE(form->OpenComm->isEnabled());
  EXPECT_TRUE(form->Otwrz1->isEnabled() && form->Plik1->isEnabled());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_TRUE(dialogs.shown[0].text.startsWith(
      QStringLiteral("Another logger is recording in this folder, into qez1.txt.")))
      << dialogs.shown[0].text.toStdString();
  EXPECT_EQ(form->OpenComm->text(), QStringLiteral("&Connect"));
  close(other);
}

TEST_F(MainWindow, CaptionsAfterCreation) {
  CreateWindow();
  const std::pair<QString, QString> captions[] = {
      {form->OpenComm->text(), "&Connect"},
      {form->Button1->text(), "Save settings"},
      {form->GroupBox1->title(), "Temperature"},
      {form->GroupBox2->title(), "Alarm"},
      {form->CheckBox3->text(), "ON"},
      {form->GroupBox3->title(), "Chart"},
      {form->Label3->text(), "Lenght(min)"},
      {form->CheckBox1->text(), "Show graph"},
      {form->CheckBox2->text(), "Floating"},
      {form->GroupBox4->title(), "Time interval"},
      {form->Label4->text(), "min"},
      {form->Label2->text(), "sec"},
      {form->Label6->text(), "ALARM"},
      {form->Plik1->title(), "File"},
      {form->Otwrz1->text(), "Open"},
      {form->Zapisz1->text(), "Saving as"},
      {form->Drukuj1->text(), "Print"},
      {form->Zakocz1->text(), "Close"},
      {form->Pomoc1->title(), "Help"},
      {form->Oprogramie1->text(), "About..."},
      {form->Edit3->text(), ""},
      {form->Edit4->text(), "25"},
      {form->Edit5->text(), "22"},
      {form->Edit10->text(), "100"},
      {form->Edit6->text(), ""},
      {form->Edit1->text(), "0"},
      {form->Edit2->text(), "0"},
      {form->Series1->name(), "Kanał 1"},
  };
  for (const auto& [actual, expected] : captions) EXPECT_EQ(actual, expected);
  EXPECT_EQ(form->ColorBox1->Selected(), TColors::Red);
  EXPECT_FALSE(form->CheckBox1->isChecked() || form->CheckBox2->isChecked() ||
               form->CheckBox3->isChecked());
}

TEST_F(MainWindow, EnabledAndVisibleControls) {
  CreateWindow();
  for (QWidget* w : {static_cast<QWidget*>(form->Label3), static_cast<QWidget*>(form->Edit10),
                     static_cast<QWidget*>(form->ColorBox1)}) {
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  }
  for (QWidget* w : {static_cast<QWidget*>(form->OpenComm), static_cast<QWidget*>(form->Button1),
                     static_cast<QWidget*>(form->Edit4), static_cast<QWidget*>(form->CheckBox1),
                     static_cast<QWidget*>(form->CheckBox2), static_cast<QWidget*>(form->Edit1)}) {
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  }
  EXPECT_TRUE(form->Edit3->isReadOnly());
  EXPECT_TRUE(form->Plik1->isEnabled());
  EXPECT_TRUE(form->Otwrz1->isEnabled());
  form->show();
  EXPECT_FALSE(form->Label6->isVisible());
  EXPECT_TRUE(form->Edit3->isVisible());
}

TEST_F(MainWindow, GeometryParentsAndTabOrder) {
  CreateWindow();
  struct Place {
    QWidget* control;
    QWidget* parent;
    QRect rect;
  };
  QWidget* client = form->centralWidget();
  const Place places[] = {
      {form->Panel2, client, {520, 8, 105, 89}},
      {form->OpenComm, form->Panel2, {8, 8, 89, 41}},
      {form->Button1, form->Panel2, {8, 56, 89, 25}},
      {form->GroupBox1, client, {0, 0, 201, 97}},
      {form->Edit3, form->GroupBox1, {8, 24, 185, 59}},
      {form->Chart1, client, {0, 104, 625, 361}},
      {form->GroupBox2, client, {360, 0, 153, 41}},
      {form->Edit4, form->GroupBox2, {112, 16, 33, 22}},
      {form->Edit5, form->GroupBox2, {72, 16, 33, 22}},
      {form->CheckBox3, form->GroupBox2, {8, 16, 33, 17}},
      {form->GroupBox3, client, {208, 0, 145, 97}},
      {form->Label3, form->GroupBox3, {8, 32, 66, 14}},
      {form->Edit10, form->GroupBox3, {96, 24, 41, 22}},
      {form->ColorBox1, form->GroupBox3, {104, 47, 33, 18}},
      {form->CheckBox1, form->GroupBox3, {8, 48, 81, 17}},
      {form->CheckBox2, form->GroupBox3, {8, 16, 65, 17}},
      {form->Edit6, form->GroupBox3, {2, 72, 140, 22}},
      {form->GroupBox4, client, {360, 40, 81, 57}},
      {form->Edit1, form->GroupBox4, {8, 16, 25, 23}},
      {form->Edit2, form->GroupBox4, {48, 16, 25, 22}},
      {form->Label4, form->GroupBox4, {8, 40, 16, 14}},
      {form->Label2, form->GroupBox4, {48, 40, 17, 14}},
      {form->Label6, client, {448, 56, 68, 23}},
  };
  for (const Place& p : places) {
    const std::string name = p.control->objectName().toStdString();
    EXPECT_EQ(p.control->parentWidget(), p.parent) << name;
    // A caption the design's width would cut widens its control to the right (the fit tests
    // say by how much); the rest is exactly as designed.
    const QRect is = p.control->geometry();
    EXPECT_EQ(is.topLeft(), p.rect.topLeft()) << name;
    EXPECT_EQ(is.height(), p.rect.height()) << name;
    EXPECT_GE(is.width(), p.rect.width()) << name;
  }
  form->show();
  EXPECT_EQ(client->size(), QSize(625, 465));

  // Tab order: the button panel, the display, then the three settings groups (the chart
  // takes no focus).
  const QWidget* expected[] = {form->OpenComm, form->Button1,   form->Edit3,     form->Edit4,
                               form->Edit5,    form->CheckBox3, form->CheckBox1, form->CheckBox2,
                               form->Edit6,    form->Edit1,     form->Edit2};
  // Disabled controls (Edit10, the colour box) are skipped by the focus chain.
  QWidget* w = form->OpenComm;
  for (const QWidget* want : expected) {
    EXPECT_EQ(w->objectName(), want->objectName());
    do {
      w = w->nextInFocusChain();
    } while (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled());
  }
}

TEST_F(MainWindow, FontsAndColours) {
  CreateWindow();
  form->show();
  struct FontCase {
    QWidget* control;
    int pixels;
    bool bold;
  };
  const FontCase fonts[] = {{form->Edit4, 11, false},    {form->OpenComm, 13, false},
                            {form->GroupBox1, 16, true}, {form->Edit3, 43, true},
                            {form->ColorBox1, 9, false}, {form->Edit1, 12, false},
                            {form->Button1, 11, false},  {form->Label6, 20, false}};
  for (const FontCase& f : fonts) {
    const QFont font = f.control->font();
    const std::string name = f.control->objectName().toStdString();
    EXPECT_EQ(font.pixelSize(), f.pixels) << name;
    EXPECT_EQ(font.bold(), f.bold) << name;
    // Arial comes from fonts-liberation through fontconfig.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans")) << name;
  }
  EXPECT_EQ(form->Edit3->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
  const QImage label = form->Label6->grab().toImage();
  EXPECT_EQ(label.pixelColor(1, 1), QColor(0xFF, 0, 0));
}

TEST_F(MainWindow, MinimiseButNoMaximise) {
  CreateWindow();
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(MainWindow, ChartDesignAfterCreation) {
  CreateWindow();
  TemperatureChart& chart = form->Chart();
  EXPECT_EQ(chart.TitleLine(0), QStringLiteral("Temperature from"));
  EXPECT_EQ(chart.LeftTitle(), QStringLiteral("Temperature"));
  EXPECT_EQ(chart.BottomTitle(), QStringLiteral("Time"));
  EXPECT_TRUE(chart.BottomAutomatic());
  EXPECT_FALSE(form->Chart1->legend->visible());
  EXPECT_EQ(form->Chart1->graphCount(), 1);
  EXPECT_EQ(form->Series1->pen().color(), QColor(255, 0, 0));
  EXPECT_EQ(form->Series1->pen().widthF(), 2.0);
  EXPECT_EQ(form->Series1->scatterStyle().shape(), QCPScatterStyle::ssNone);
  EXPECT_EQ(form->Series1->lineStyle(), QCPGraph::lsLine);
  EXPECT_TRUE(form->Series1->adaptiveSampling());
  EXPECT_TRUE(form->Chart1->plottingHints() & QCP::phFastPolylines);
  auto ticker = form->Chart1->xAxis->ticker().dynamicCast<QCPAxisTickerDateTime>();
  ASSERT_TRUE(ticker);
  EXPECT_EQ(ticker->dateTimeFormat(), QStringLiteral("hh:mm"));
  EXPECT_EQ(form->Chart1->xAxis->tickLabelRotation(), 90);

  // Points stay in ascending x whatever order they come in; values are labelled at least
  // 0.1 apart.
  chart.AddPoint(46367.6, 20.0);
  chart.AddPoint(46367.5, 20.3);
  ASSERT_EQ(form->Series1->dataCount(), 2);
  EXPECT_LT(form->Series1->data()->at(0)->key, form->Series1->data()->at(1)->key);
  chart.Refresh();
  form->Chart1->replot();
  const QVector<double> ticks = form->Chart1->yAxis->tickVector();
  ASSERT_GE(ticks.size(), 2);
  EXPECT_GE(ticks[1] - ticks[0], 0.1 - 1e-9);
}

TEST_F(MainWindow, ColourBoxListsTheBasicColoursRedInTheLowByte) {
  CreateWindow();
  TColorBox* box = form->ColorBox1;
  const int32_t basic[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000,           0x800080,
                           0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00,           0x00FFFF,
                           0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, TColors::WindowText};
  for (int32_t value : basic) EXPECT_GE(box->findData(value), 0) << std::hex << value;
  EXPECT_EQ(ColorFromTColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(ColorFromTColor(0xFF0000), QColor(0, 0, 255));
  // A colour the list lacks is kept as one item of its own, which the next such colour takes.
  const int listed = box->count();
  box->SetSelected(0x123456);
  EXPECT_EQ(box->Selected(), 0x123456);
  box->SetSelected(0x654321);
  EXPECT_EQ(box->Selected(), 0x654321);
  EXPECT_EQ(box->count(), listed + 1);
  box->SetSelected(TColors::WindowText);
  EXPECT_EQ(box->Selected(), TColors::WindowText);
}

// A default log that cannot be created stops creation after the log: the window opens with
// its Polish design captions, and the connect button still works.
// A default log that cannot be made, or that is no file to write to, is reported naming what
// stands there; nothing is followed, emptied or waited on, and the window comes up in English.
TEST_F(MainWindow, DefaultLogThatCannotBeMadeIsReportedInAnEnglishWindow) {
  std::filesystem::create_directory(dir.File("elsewhere"));
  const std::string target = dir.File("elsewhere/precious.txt");
  const struct {
    const char* name;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"folder", [&] { std::filesystem::create_directory(dir.File("qez1.txt")); },
       "it is a folder, not a file"},
      {"link",
       [&] {
         std::ofstream(target) << "not the logger's";
         std::filesystem::create_symlink(target, dir.File("qez1.txt"));
       },
       "it is a symbolic link"},
      {"fifo", [&] { ASSERT_EQ(mkfifo(dir.File("qez1.txt").c_str(), 0600), 0); },
       "it is a named pipe (FIFO)"},
      {"device", [&] { std::filesystem::create_symlink("/dev/zero", dir.File("qez1.txt")); },
       "it is a symbolic link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.File("qez1.txt"));
    c.make();
    dialogs.shown.clear();
    CreateWindow();
    ASSERT_EQ(dialogs.Texts("error").size(), 1);
    EXPECT_TRUE(dialogs.Texts("error")[0].startsWith(QStringLiteral("Cannot create the log "
                                                                    "qez1.txt: ") +
                                                     QString::fromLatin1(c.reason)))
        << dialogs.Texts("error")[0].toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Logger.       qez1.txt"));
    EXPECT_EQ(form->OpenComm->text(), QStringLiteral("&Connect"));
    EXPECT_TRUE(form->OpenComm->isEnabled());
    EXPECT_EQ(form->Label3->text(), QStringLiteral("Lenght(min)"));
    EXPECT_EQ(form->Label2->text(), QStringLiteral("sec"));
    EXPECT_EQ(form->Plik1->title(), QStringLiteral("File"));
    EXPECT_EQ(form->Chart().TitleLine(0), QStringLiteral("Temperature from"));
    EXPECT_EQ(form->Chart().BottomTitle(), QStringLiteral("Time"));
    EXPECT_TRUE(LoggerState.WorkerEnabled);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    CloseWindow();
  }
  EXPECT_EQ(ReadFile(target), "not the logger's");
}

}  // namespace

// The settings file and the open command from the window's side: saving and loading the
// fields (with their click and change behaviours), and a saved log drawn on the chart.
#include <gtest/gtest.h>
#include <qcustomplot.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/Startup.h"
#include "core/LoggerState.h"
#include "files/SettingsFile.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogText.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "ui/ColorBox.h"
#include "ui/RS_23.h"

namespace {

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// Ten lines as the save command writes them, CR LF after each.
std::string Settings(std::initializer_list<const char*> lines) {
  std::string out = "VELMO - Temperature logger. Configuration file\r\n";
  for (const char* line : lines) out += std::string(line) + "\r\n";
  return out;
}

class WindowFiles : public testing::Test {
 protected:
  void SetUp() override { ResetLoggerState(); }
  void TearDown() override { form.reset(); }
  void Start() { form = StartLogger(dialogs, clock); }

  TempWorkDir dir;
  ScriptedDialogs dialogs;
  FakeClock clock;
  std::unique_ptr<TForm1> form;
};

TEST_F(WindowFiles, SaveThenLoadRoundTripsByteForByte) {
  Start();
  form->Edit4->setText("30");
  form->Edit5->setText("-12345678901234567890123456789012345");
  form->CheckBox3->setChecked(true);
  form->CheckBox2->setChecked(true);
  form->CheckBox1->setChecked(true);
  form->ColorBox1->SetSelected(TColors::WindowText);
  form->Edit10->setText("15");
  form->Edit1->setText("1");
  form->Edit2->setText("30");
  form->Button1->click();
  const std::string saved = ReadFile("config.kav");
  EXPECT_EQ(saved, Settings({"30", "-12345678901234567890123456789012345", "1", "plynacy", "kresl",
                             "-16777208", "15", "1", "30"}));
  EXPECT_TRUE(dialogs.Texts("error").isEmpty());

  form.reset();
  ResetLoggerState();
  Start();
  EXPECT_EQ(form->Edit4->text(), QStringLiteral("30"));
  // Texts longer than 32 characters come back cut to their first 32.
  EXPECT_EQ(form->Edit5->text(), QStringLiteral("-1234567890123456789012345678901"));
  EXPECT_TRUE(form->CheckBox3->isChecked());
  EXPECT_TRUE(form->CheckBox2->isChecked());
  EXPECT_TRUE(form->Edit10->isEnabled());
  EXPECT_TRUE(form->Label3->isEnabled());
  EXPECT_TRUE(form->CheckBox1->isChecked());
  EXPECT_TRUE(form->ColorBox1->isEnabled());
  EXPECT_EQ(form->ColorBox1->Selected(), TColors::WindowText);
  EXPECT_EQ(form->Edit10->text(), QStringLiteral("15"));
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("1"));
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("30"));
  EXPECT_EQ(LoggerState.PauseMs, 88000) << "the interval fields' change behaviour ran";
  EXPECT_TRUE(dialogs.Texts("error").isEmpty());

  // Saving again writes what was loaded, the long text as it was cut.
  form->Button1->click();
  EXPECT_EQ(ReadFile("config.kav"), Settings({"30", "-1234567890123456789012345678901", "1",
                                              "plynacy", "kresl", "-16777208", "15", "1", "30"}));
}

// Line 6 is applied before line 7: the line takes the colour box's selection of that moment,
// red, while the box shows the colour from the file.
TEST_F(WindowFiles, DrawBoxBeforeColourLeavesTheLineRed) {
  WriteFile("config.kav",
            Settings({"25", "22", "0", "auto", "kresl", "16711680", "100", "0", "0"}));
  Start();
  EXPECT_EQ(form->ColorBox1->Selected(), TColors::Blue);
  EXPECT_EQ(form->Series1->pen().color(), QColor(255, 0, 0));
  EXPECT_TRUE(form->Series1->visible());
  EXPECT_FALSE(form->Edit10->isEnabled()) << "\"auto\" leaves the length field as designed";
}

struct BoxCase {
  const char* line4;
  const char* line5;
  bool alarm;
  bool floating;
};

TEST_F(WindowFiles, OnlyTheExactWordsTickTheBoxes) {
  const BoxCase cases[] = {{"10", "plynacy", true, true},
                           {" 1", "Plynacy", false, false},
                           {"1", "plynacy ", true, false},
                           {"0", "auto", false, false}};
  for (const BoxCase& c : cases) {
    ResetLoggerState();
    WriteFile("config.kav",
              Settings({"25", "22", c.line4, c.line5, "blank", "255", "100", "0", "0"}));
    Start();
    EXPECT_EQ(form->CheckBox3->isChecked(), c.alarm) << c.line4;
    EXPECT_EQ(form->CheckBox2->isChecked(), c.floating) << c.line5;
    EXPECT_EQ(form->Edit10->isEnabled(), c.floating) << c.line5;
    form.reset();
  }
}

// An empty line 7: the colour comes from the next line, and every later field takes the line
// after its own; the last reads as empty.
TEST_F(WindowFiles, EmptyColourLineShiftsTheLaterFields) {
  WriteFile("config.kav", Settings({"25", "22", "0", "auto", "blank", "", "255", "100", "3"}));
  Start();
  EXPECT_EQ(form->ColorBox1->Selected(), TColors::Red);
  EXPECT_EQ(form->Edit10->text(), QStringLiteral("100"));
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("3"));
  EXPECT_EQ(form->Edit2->text(), QStringLiteral(""));
  EXPECT_EQ(LoggerState.PauseMs, 178000);
}

TEST_F(WindowFiles, MissingFileKeepsTheDesignValues) {
  Start();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(form->Edit4->text(), QStringLiteral("25"));
  EXPECT_EQ(form->ColorBox1->Selected(), TColors::Red);
  EXPECT_TRUE(form->isVisible());
}

// Bad values are reported with the file and the line; those fields keep their values, the
// rest of the file still loads and the window opens.
TEST_F(WindowFiles, BadColourAndIntervalAreReportedAndTheWindowOpens) {
  WriteFile("config.kav", Settings({"31", "22", "0", "auto", "blank", "blue", "100", "x", "4"}));
  Start();
  ASSERT_EQ(dialogs.Texts("error").size(), 1);
  const QString report = dialogs.Texts("error")[0];
  EXPECT_TRUE(
      report.contains(QStringLiteral("config.kav, line 7: 'blue' is not a valid integer value")))
      << report.toStdString();
  EXPECT_TRUE(
      report.contains(QStringLiteral("config.kav, line 9: 'x' is not a valid integer value")))
      << report.toStdString();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->Edit4->text(), QStringLiteral("31"));
  EXPECT_EQ(form->ColorBox1->Selected(), TColors::Red);
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("0"));
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("4"));
  EXPECT_EQ(LoggerState.PauseMs, 2000);
}

TEST_F(WindowFiles, UnreadableSettingsAreReportedAndTheWindowOpens) {
  std::filesystem::create_directory("config.kav");
  Start();
  ASSERT_EQ(dialogs.Texts("error").size(), 1);
  EXPECT_TRUE(dialogs.Texts("error")[0].contains(QStringLiteral("config.kav")));
  EXPECT_TRUE(form->isVisible());
}

// A named pipe held the start-up until some program wrote to it, and /dev/zero kept it
// spinning with no window: each is refused, as is a file far too large to hold settings,
// and the window opens with the design values.
TEST_F(WindowFiles, SettingsThatAreNoFileOrFarTooLargeAreRefusedAndTheWindowOpens) {
  const struct {
    const char* name;
    std::function<bool()> make;
    const char* reason;
  } cases[] = {
      {"named pipe", [] { return mkfifo("config.kav", 0600) == 0; },
       "it is a named pipe (FIFO), not a file."},
      {"link to /dev/zero", [] { return symlink("/dev/zero", "config.kav") == 0; },
       "it is a device, not a file."},
      {"2 MiB file",
       [] {
         WriteFile("config.kav",
                   Settings({"30", "18", "1", "plynacy", "kresl", "65280", "7", "0", "5"}) +
                       std::string(2 << 20, 'x'));
         return true;
       },
       "it is far too large to be a settings file (more than 1 MiB)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetLoggerState();
    dialogs.shown.clear();
    ASSERT_TRUE(c.make());
    Start();
    EXPECT_EQ(dialogs.Texts("error"),
              QStringList{QStringLiteral("Cannot read the settings from config.kav: ") + c.reason});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Edit4->text(), QStringLiteral("25"));
    EXPECT_FALSE(form->CheckBox2->isChecked());
    EXPECT_EQ(form->ColorBox1->Selected(), TColors::Red);
    form.reset();
    std::filesystem::remove("config.kav");
  }
}

TEST_F(WindowFiles, FailedSaveIsReportedAndALaterSaveReplacesTheFile) {
  Start();
  std::filesystem::create_directory("config.kav");
  form->Button1->click();
  ASSERT_EQ(dialogs.Texts("error").size(), 1);
  EXPECT_TRUE(dialogs.Texts("error")[0].contains(QStringLiteral("config.kav")));
  std::filesystem::remove("config.kav");
  form->Edit4->setText("27");
  form->Button1->click();
  EXPECT_EQ(dialogs.Texts("error").size(), 1);
  EXPECT_EQ(ReadFile("config.kav").substr(48, 4), "27\r\n");
}

// The fields and boxes of a saved file are in the window before it is first shown.
TEST_F(WindowFiles, SettingsAreInTheWindowBeforeItIsShown) {
  WriteFile("config.kav", Settings({"33", "11", "1", "plynacy", "kresl", "65280", "7", "0", "5"}));
  struct ShowSpy : QObject {
    QString high;
    bool floating = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show && watched == Form1) {
        high = Form1->Edit4->text();
        floating = Form1->Edit10->isEnabled();
      }
      return false;
    }
  } spy;
  qApp->installEventFilter(&spy);
  Start();
  qApp->removeEventFilter(&spy);
  EXPECT_EQ(spy.high, QStringLiteral("33"));
  EXPECT_TRUE(spy.floating);
}

class Replay : public WindowFiles {
 protected:
  void SetUp() override {
    WindowFiles::SetUp();
    Start();
    form->Edit6->setText(QStringLiteral("room 4"));
  }
  void Open(const std::string& name) {
    dialogs.fileAnswers.push_back(QString::fromStdString(dir.File(name)));
    form->Otwrz1->trigger();
  }
};

TEST_F(Replay, DrawsTheLogAndTurnsTheRunIntoAViewer) {
  WriteFile("day.txt",
            "VELMO - Temperature saving:  11/12/26\r\n\r\n"
            "1\t23:59:58\t+0023.4\r\n"
            "2\t00:00:01\t-0005.2\r\n");
  LoggerState.SampleCount = 5;
  Open("day.txt");
  EXPECT_TRUE(dialogs.Texts("error").isEmpty());
  ASSERT_EQ(form->Series1->dataCount(), 2);
  EXPECT_NEAR(DateTimeFromKey(form->Series1->data()->at(0)->key), 86398.0 / 86400, 1e-9);
  EXPECT_NEAR(DateTimeFromKey(form->Series1->data()->at(1)->key), 1 + 1.0 / 86400, 1e-9);
  EXPECT_DOUBLE_EQ(form->Series1->data()->at(1)->value, -5.2);
  EXPECT_EQ(form->Chart().TitleLine(0), QStringLiteral("Chart from 11/12/26  room 4"));
  EXPECT_EQ(form->windowTitle(),
            QStringLiteral("Logger.     ") + QString::fromStdString(dir.File("day.txt")));
  EXPECT_EQ(LoggerState.LogFileName, dir.File("day.txt"));
  EXPECT_FALSE(form->OpenComm->isEnabled());
  EXPECT_TRUE(form->Chart().BottomAutomatic());
  EXPECT_EQ(LoggerState.SampleCount, 0);
  EXPECT_DOUBLE_EQ(LoggerState.LastValue, -5.2);
  // Another log can be opened in its place.
  EXPECT_TRUE(form->Otwrz1->isEnabled());
}

TEST_F(Replay, BadRecordStopsWithTheErrorAndKeepsThePointsBefore) {
  WriteFile("bad.txt",
            "VELMO - Temperature saving:  11/12/26\r\n\r\n"
            "1\t10:00:00\t+0020.0\r\n"
            "\r\n"
            "3\t10:00:04\t+0021.0\r\n");
  Open("bad.txt");
  EXPECT_EQ(dialogs.Texts("error"), QStringList{QStringLiteral("'' is not a valid time")});
  EXPECT_EQ(form->Series1->dataCount(), 1);
  EXPECT_EQ(LoggerState.SampleCount, 0);
  EXPECT_TRUE(form->Chart().BottomAutomatic());
}

TEST_F(Replay, HeaderWithoutRecordsEmptiesTheChartAndKeepsTitleAndAxis) {
  form->Chart().AddPoint(46367.5, 20.0);
  form->Chart().SetBottomAutomatic(false);
  WriteFile("empty-log.txt", "VELMO - Temperature saving:  11/12/26\r\n\r\n");
  Open("empty-log.txt");
  EXPECT_EQ(form->Series1->dataCount(), 0);
  EXPECT_EQ(form->Chart().TitleLine(0), QStringLiteral("Temperature from"));
  EXPECT_FALSE(form->Chart().BottomAutomatic());
  EXPECT_FALSE(form->OpenComm->isEnabled());
}

// A file that cannot be opened changes nothing: chart, log name, caption and button.
TEST_F(Replay, MissingFileChangesNothing) {
  form->Chart().AddPoint(46367.5, 20.0);
  const QString caption = form->windowTitle();
  Open("no-such-log.txt");
  ASSERT_EQ(dialogs.Texts("error").size(), 1);
  EXPECT_TRUE(dialogs.Texts("error")[0].contains(QStringLiteral("no-such-log.txt")));
  EXPECT_EQ(form->Series1->dataCount(), 1);
  EXPECT_EQ(form->windowTitle(), caption);
  EXPECT_EQ(LoggerState.LogFileName, "qez1.txt");
  EXPECT_TRUE(form->OpenComm->isEnabled());
}

TEST_F(Replay, CancelledDialogChangesNothing) {
  form->Otwrz1->trigger();
  EXPECT_TRUE(form->OpenComm->isEnabled());
  EXPECT_EQ(LoggerState.LogFileName, "qez1.txt");
}

}  // namespace

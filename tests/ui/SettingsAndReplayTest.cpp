// The settings file and the open command from the window's side: saving and loading the
// fields (with their click and change behaviours), and a saved log drawn on the chart.
#include <gtest/gtest.h>
#include <qcustomplot.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/Startup.h"
#include "core/LoggerState.h"
#include "files/SettingsFile.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/WholeFile.h"
#include "ui/ColorBox.h"
#include "ui/RS_23.h"
#include "ui/StatusLine.h"

namespace {

// Ten lines as the save command writes them, CR LF after each.
std::string Settings(std::initializer_list<const char*> lines) {
  std::string out = "VELMO - Temperature logger. Configuration file\r\n";
  for (const char* line : lines) out += std::string(line) + "\r\n";
  return out;
}

class WindowFiles : public LoggerFixture {};

TEST_F(WindowFiles, SaveThenLoadRoundTripsByteForByte) {
  StartWindow();
  form->Edit4->setText("30");
  // A whole number of 36 characters; its first 32 are a whole number too.
  form->Edit5->setText("-00000000000000000000000000000000012");
  form->CheckBox3->setChecked(true);
  form->CheckBox2->setChecked(true);
  form->CheckBox1->setChecked(true);
  form->ColorBox1->SetSelected(TColors::WindowText);
  form->Edit10->setText("15");
  form->Edit1->setText("1");
  form->Edit2->setText("30");
  form->Button1->click();
  const std::string saved = ReadFile("config.kav");
  EXPECT_EQ(saved, Settings({"30", "-00000000000000000000000000000000012", "1", "plynacy", "kresl",
                             "-16777208", "15", "1", "30"}));
  EXPECT_TRUE(dialogs.Texts("error").isEmpty());

  CloseWindow();
  ResetLoggerState();
  StartWindow();
  EXPECT_EQ(form->Edit4->text(), QStringLiteral("30"));
  // Texts longer than 32 characters come back cut to their first 32.
  EXPECT_EQ(form->Edit5->text(), QStringLiteral("-0000000000000000000000000000000"));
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
  EXPECT_EQ(ReadFile("config.kav"), Settings({"30", "-0000000000000000000000000000000", "1",
                                              "plynacy", "kresl", "-16777208", "15", "1", "30"}));
}

// Line 6 is applied before line 7: the line takes the colour box's selection of that moment,
// red, while the box shows the colour from the file.
TEST_F(WindowFiles, DrawBoxBeforeColourLeavesTheLineRed) {
  WriteFile("config.kav",
            Settings({"25", "22", "0", "auto", "kresl", "16711680", "100", "0", "0"}));
  StartWindow();
  EXPECT_EQ(form->ColorBox1->Selected(), TColors::Blue);
  EXPECT_EQ(form->Series1->pen().color(), QColor(255, 0, 0));
  EXPECT_TRUE(form->Series1->visible());
  EXPECT_FALSE(form->Edit10->isEnabled()) << "\"auto\" leaves the length field as designed";
}

// A colour the picker does not list is kept as an item of its own, named for its value and
// drawn in it: the line takes it whenever it takes the picker's colour, and a save writes the
// same number back. Loading still leaves the line red until the draw box or picker is touched.
struct KeptColourCase {
  const char* name;
  const char* line7;
  int32_t value;
  const char* itemText;
};

void PrintTo(const KeptColourCase& c, std::ostream* os) { *os << c.name; }

class KeptColours : public WindowFiles, public testing::WithParamInterface<KeptColourCase> {};

TEST_P(KeptColours, PickerKeepsTheColourForTheLineAndTheNextSave) {
  const KeptColourCase& c = GetParam();
  const std::vector<const char*> lines = {"25",    "22",  "0", "auto", "kresl",
                                          c.line7, "100", "0", "0"};
  std::string file = "VELMO - Temperature logger. Configuration file\r\n";
  for (const char* line : lines) file += std::string(line) + "\r\n";
  WriteFile("config.kav", file);
  StartWindow();
  EXPECT_TRUE(dialogs.shown.empty());

  TColorBox* box = form->ColorBox1;
  const QColor colour = ColorFromTColor(c.value);
  ASSERT_EQ(box->Selected(), c.value);
  EXPECT_EQ(box->currentText(), QString::fromLatin1(c.itemText));
  const QImage swatch = box->itemIcon(box->currentIndex()).pixmap(box->iconSize()).toImage();
  EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2), colour);
  // Its name can be read in the open list.
  EXPECT_GE(
      box->view()->minimumWidth(),
      box->view()->fontMetrics().horizontalAdvance(box->currentText()) + box->iconSize().width());
  EXPECT_EQ(form->Series1->pen().color(), QColor(255, 0, 0)) << "red until touched";

  form->CheckBox1->setChecked(false);
  form->CheckBox1->setChecked(true);
  EXPECT_EQ(form->Series1->pen().color(), colour);

  // Another colour picked, then the kept one again.
  const int green = box->findData(0x008000);
  box->setCurrentIndex(green);
  emit box->activated(green);
  EXPECT_EQ(form->Series1->pen().color(), QColor(0, 128, 0));
  const int kept = box->findData(c.value);
  ASSERT_GE(kept, 0) << "the kept colour stays in the list";
  box->setCurrentIndex(kept);
  emit box->activated(kept);
  EXPECT_EQ(form->Series1->pen().color(), colour);

  form->Button1->click();
  EXPECT_EQ(ReadFile("config.kav"), file);
}

INSTANTIATE_TEST_SUITE_P(
    Values, KeptColours,
    testing::Values(KeptColourCase{"Plain", "1193046", 0x123456, "From settings 0x00123456"},
                    // The active caption's system colour, which the picker does not offer.
                    KeptColourCase{"SystemColour", "-16777214", static_cast<int32_t>(0xFF000002u),
                                   "From settings 0xFF000002"},
                    KeptColourCase{"Highest", "2147483647", INT32_MAX, "From settings 0x7FFFFFFF"}),
    [](const auto& info) { return std::string(info.param.name); });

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
    StartWindow();
    EXPECT_EQ(form->CheckBox3->isChecked(), c.alarm) << c.line4;
    EXPECT_EQ(form->CheckBox2->isChecked(), c.floating) << c.line5;
    EXPECT_EQ(form->Edit10->isEnabled(), c.floating) << c.line5;
    CloseWindow();
  }
}

// An empty line 7: the colour comes from the next line, and every later field takes the line
// after its own; the last reads as empty.
TEST_F(WindowFiles, EmptyColourLineShiftsTheLaterFields) {
  WriteFile("config.kav", Settings({"25", "22", "0", "auto", "blank", "", "255", "100", "3"}));
  StartWindow();
  EXPECT_EQ(form->ColorBox1->Selected(), TColors::Red);
  EXPECT_EQ(form->Edit10->text(), QStringLiteral("100"));
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("3"));
  EXPECT_EQ(form->Edit2->text(), QStringLiteral(""));
  EXPECT_EQ(LoggerState.PauseMs, 178000);
}

TEST_F(WindowFiles, MissingFileKeepsTheDesignValues) {
  StartWindow();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(form->Edit4->text(), QStringLiteral("25"));
  EXPECT_EQ(form->ColorBox1->Selected(), TColors::Red);
  EXPECT_TRUE(form->isVisible());
}

// Bad values are reported with the file and the line; those fields keep their values, the
// rest of the file still loads and the window opens.
TEST_F(WindowFiles, BadColourAndIntervalAreReportedAndTheWindowOpens) {
  WriteFile("config.kav", Settings({"31", "22", "0", "auto", "blank", "blue", "100", "x", "4"}));
  StartWindow();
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

// Every value the window would refuse is named in one message, in the file's order, and
// leaves its field at the design value, which is then what measuring uses.
TEST_F(WindowFiles, EveryRefusedValueIsNamedInOneMessageAndTheDesignValuesStand) {
  WriteFile("config.kav", Settings({"25.5", "", "1", "plynacy", "kresl", "blue", "0", "x", "y"}));
  StartWindow();
  EXPECT_EQ(dialogs.Texts("error"),
            QStringList{QStringLiteral(
                "Some settings could not be used and keep their previous values:\n"
                "config.kav, line 2: '25.5' is not a valid integer value\n"
                "config.kav, line 3: '' is not a valid integer value\n"
                "config.kav, line 7: 'blue' is not a valid integer value\n"
                "config.kav, line 8: The window length '0' must be a whole number of minutes "
                "above zero.\n"
                "config.kav, line 9: 'x' is not a valid integer value\n"
                "config.kav, line 10: 'y' is not a valid integer value")});
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->Edit4->text(), QStringLiteral("25"));
  EXPECT_EQ(form->Edit5->text(), QStringLiteral("22"));
  EXPECT_EQ(form->Edit10->text(), QStringLiteral("100"));
  // The boxes between the refused lines still load, with their behaviours.
  EXPECT_TRUE(form->CheckBox3->isChecked());
  EXPECT_TRUE(form->Edit10->isEnabled());
  EXPECT_TRUE(form->ColorBox1->isEnabled());

  dialogs.shown.clear();
  form->Presenter().ShowAlarm(form->SampleOf(CycleEvent::Sample(0.0, "", 25.0, 0)).alarm);
  EXPECT_TRUE(form->Label6->isVisible()) << "the design's high threshold, 25";
  form->Presenter().ShowAlarm(form->SampleOf(CycleEvent::Sample(0.0, "", 22.5, 0)).alarm);
  EXPECT_FALSE(form->Label6->isVisible()) << "the design's low threshold, 22";
  form->Chart().SetBottomMaximum(46367.5001);
  form->Chart().SetBottomMinimum(46367.5);
  form->Presenter().UpdateTimeWindow(46367.501, 46367.5);
  EXPECT_NEAR(form->Chart().BottomMaximum() - form->Chart().BottomMinimum(), 100 * 0.0007, 1e-9)
      << "the design's window of 100";
  EXPECT_TRUE(dialogs.shown.empty());
}

// Lines 2, 3 and 8: what the alarm and the floating window accept is loaded, anything else is
// refused with its line and the design value stays.
struct CheckedLineCase {
  const char* name;
  int line;  // 2, 3 or 8
  const char* text;
  bool accepted;
};

void PrintTo(const CheckedLineCase& c, std::ostream* os) { *os << c.name; }

class CheckedLines : public WindowFiles, public testing::WithParamInterface<CheckedLineCase> {};

TEST_P(CheckedLines, AcceptedOrRefusedWithTheLine) {
  const CheckedLineCase& c = GetParam();
  std::vector<const char*> lines = {"25", "22", "0", "plynacy", "blank", "255", "100", "0", "0"};
  lines[static_cast<std::size_t>(c.line) - 2] = c.text;
  std::string file = "VELMO - Temperature logger. Configuration file\r\n";
  for (const char* line : lines) file += std::string(line) + "\r\n";
  WriteFile("config.kav", file);
  StartWindow();

  QLineEdit* field = c.line == 2 ? form->Edit4 : c.line == 3 ? form->Edit5 : form->Edit10;
  const QString design = c.line == 2 ? "25" : c.line == 3 ? "22" : "100";
  const QString text = QString::fromLatin1(c.text);
  if (c.accepted) {
    EXPECT_EQ(field->text(), text);
    EXPECT_TRUE(dialogs.shown.empty());
    return;
  }
  EXPECT_EQ(field->text(), design);
  const QString why =
      c.line == 8
          ? QStringLiteral("The window length '%1' must be a whole number of minutes above zero.")
                .arg(text)
          : QStringLiteral("'%1' is not a valid integer value").arg(text);
  EXPECT_EQ(dialogs.Texts("error"),
            QStringList{QStringLiteral("Some settings could not be used and keep their previous "
                                       "values:\nconfig.kav, line %1: %2")
                            .arg(c.line)
                            .arg(why)});
}

INSTANTIATE_TEST_SUITE_P(
    Values, CheckedLines,
    testing::Values(CheckedLineCase{"HighWhole", 2, "30", true},
                    CheckedLineCase{"HighLeadingBlanksAndSign", 2, "  +30", true},
                    CheckedLineCase{"HighLowest", 2, "-2147483648", true},
                    CheckedLineCase{"HighPastTheRange", 2, "2147483648", false},
                    CheckedLineCase{"HighDecimal", 2, "25.5", false},
                    CheckedLineCase{"HighEmpty", 2, "", false},
                    CheckedLineCase{"HighTrailingBlank", 2, "30 ", false},
                    CheckedLineCase{"LowNegative", 3, "-5", true},
                    CheckedLineCase{"LowHighest", 3, "2147483647", true},
                    CheckedLineCase{"LowBelowTheRange", 3, "-2147483649", false},
                    CheckedLineCase{"LowSignAlone", 3, "-", false},
                    CheckedLineCase{"LowHex", 3, "0x16", false},
                    CheckedLineCase{"LengthOne", 8, "1", true},
                    CheckedLineCase{"LengthHighest", 8, "2147483647", true},
                    CheckedLineCase{"LengthLeadingBlankAndSign", 8, " +15", true},
                    CheckedLineCase{"LengthZero", 8, "0", false},
                    CheckedLineCase{"LengthNegative", 8, "-5", false},
                    CheckedLineCase{"LengthEmpty", 8, "", false},
                    CheckedLineCase{"LengthDecimal", 8, "1.5", false},
                    CheckedLineCase{"LengthPastTheRange", 8, "2147483648", false},
                    CheckedLineCase{"LengthWord", 8, "long", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowFiles, UnreadableSettingsAreReportedAndTheWindowOpens) {
  std::filesystem::create_directory("config.kav");
  StartWindow();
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
    StartWindow();
    EXPECT_EQ(dialogs.Texts("error"),
              QStringList{QStringLiteral("Cannot read the settings from config.kav: ") + c.reason});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Edit4->text(), QStringLiteral("25"));
    EXPECT_FALSE(form->CheckBox2->isChecked());
    EXPECT_EQ(form->ColorBox1->Selected(), TColors::Red);
    CloseWindow();
    std::filesystem::remove("config.kav");
  }
}

TEST_F(WindowFiles, FailedSaveIsReportedAndALaterSaveReplacesTheFile) {
  StartWindow();
  std::filesystem::create_directory("config.kav");
  form->Button1->click();
  ASSERT_EQ(dialogs.Texts("error").size(), 1);
  EXPECT_TRUE(dialogs.Texts("error")[0].contains(QStringLiteral("config.kav")));
  EXPECT_FALSE(form->Status().Text().contains(QStringLiteral("saved"))) << "a failure says so";
  std::filesystem::remove("config.kav");
  form->Edit4->setText("27");
  form->Button1->click();
  EXPECT_EQ(dialogs.Texts("error").size(), 1);
  EXPECT_EQ(form->Status().Text(), QStringLiteral("Settings saved to config.kav"));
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
  StartWindow();
  qApp->removeEventFilter(&spy);
  EXPECT_EQ(spy.high, QStringLiteral("33"));
  EXPECT_TRUE(spy.floating);
}

class Replay : public WindowFiles {
 protected:
  void SetUp() override {
    StartWindow();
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

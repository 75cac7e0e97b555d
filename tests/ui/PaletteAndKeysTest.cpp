// The window under light and dark palettes, as painted: the display's digits read in every
// state, the chart and what is printed (to a real PDF) or exported from it stay dark on white;
// and the File menu's keys run its commands on the real window, and nothing while the command
// is disabled.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPrinter>
#include <QtTest/QTest>
#include <map>

#include "chart/ChartExport.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/PrintedPage.h"
#include "ui/DisplayColours.h"
#include "ui/RS_23.h"
#include "ui/StatusLine.h"

namespace {

QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x2D, 0x2D, 0x2D));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
  dark.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::ButtonText, Qt::white);
  dark.setColor(QPalette::ToolTipBase, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::ToolTipText, Qt::white);
  dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
  dark.setColor(QPalette::HighlightedText, Qt::black);
  return dark;
}

// The two colours a painted picture is made of: the most common one, its background, and the
// one standing out most from it, its text.
struct Painted {
  QColor background;
  QColor text;
  double Contrast() const { return ContrastRatio(background, text); }
};

Painted PaintedColours(const QImage& image) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  }
  QRgb background = 0;
  int most = 0;
  for (const auto& [rgb, count] : counts) {
    if (count > most) most = count, background = rgb;
  }
  Painted painted{QColor(background), QColor(background)};
  for (const auto& [rgb, count] : counts) {
    if (ContrastRatio(QColor(rgb), painted.background) > painted.Contrast()) {
      painted.text = QColor(rgb);
    }
  }
  return painted;
}

class PaletteAndKeys : public LoggerFixture {
 protected:
  void TearDown() override {
    LoggerFixture::TearDown();
    QApplication::setPalette(lightPalette_);
  }

  // The display as painted in the alarm's state of `value` (thresholds 22 and 25), dimmed
  // when `stale`.
  Painted Display(double value, bool stale) {
    form->CheckBox3->setChecked(true);
    form->Edit4->setText(QStringLiteral("25"));
    form->Edit5->setText(QStringLiteral("22"));
    form->Edit3->setText(QStringLiteral("+0023.5"));
    form->Presenter().ShowAlarm(form->SampleOf(CycleEvent::Sample(0.0, "", value, 0)).alarm);
    form->Presenter().ShowReadingStale(stale);
    // Inside the frame: the field's inner area only.
    const QImage image = form->Edit3->grab().toImage();
    return PaintedColours(image.copy(image.rect().adjusted(4, 4, -4, -4)));
  }

  Painted Chart() {
    QApplication::processEvents();
    form->Chart1->replot();
    return PaintedColours(form->Chart1->grab().toImage());
  }

  const QPalette lightPalette_ = QApplication::palette();
};

const struct {
  const char* state;
  double value;
} kStates[] = {{"silver", 23.0}, {"red", 30.0}, {"blue", 10.0}};

TEST_F(PaletteAndKeys, DisplayReadsInEveryStateUnderADarkPalette) {
  QApplication::setPalette(DarkPalette());
  StartWindow();
  for (const auto& s : kStates) {
    const Painted live = Display(s.value, false);
    EXPECT_GE(live.Contrast(), kReadableContrast)
        << s.state << ": " << live.text.name().toStdString() << " on "
        << live.background.name().toStdString();
    EXPECT_EQ(live.background, form->Presenter().DisplayBackground()) << s.state;
    const Painted stale = Display(s.value, true);
    EXPECT_GE(stale.Contrast(), 3.0) << s.state << " stale";
    EXPECT_LT(stale.Contrast(), live.Contrast()) << s.state << " stale is plainly dimmed";
  }
}

TEST_F(PaletteAndKeys, DisplayKeepsTheDesignColoursUnderTheLightPalette) {
  StartWindow();
  const struct {
    double value;
    QColor background;
    QColor text;
  } cases[] = {{23.0, QColor(0xC0, 0xC0, 0xC0), Qt::black},
               {30.0, QColor(0xFF, 0x00, 0x00), Qt::white},
               {10.0, QColor(0x00, 0x00, 0xFF), Qt::white}};
  for (const auto& c : cases) {
    const Painted live = Display(c.value, false);
    EXPECT_EQ(live.background, c.background) << c.value;
    EXPECT_EQ(live.text, c.text) << c.value;
  }
}

// A dark theme chosen while the program runs: the silver display must not take the palette's
// white for its digits, and a light theme chosen back gives the design's black again.
TEST_F(PaletteAndKeys, DisplayFollowsAPaletteChangedAtRunTime) {
  StartWindow();
  QApplication::setPalette(DarkPalette());
  QApplication::processEvents();
  const Painted dark = Display(23.0, false);
  EXPECT_GE(dark.Contrast(), kReadableContrast) << dark.text.name().toStdString();
  const Painted red = Display(30.0, false);
  EXPECT_GE(red.Contrast(), kReadableContrast);
  QApplication::setPalette(lightPalette_);
  QApplication::processEvents();
  EXPECT_EQ(Display(30.0, false).background, QColor(0xFF, 0x00, 0x00));
  EXPECT_EQ(Display(23.0, false).text, QColor(Qt::black));
}

TEST_F(PaletteAndKeys, ChartStaysDarkOnWhiteUnderADarkPalette) {
  QApplication::setPalette(DarkPalette());
  StartWindow();
  const Painted atStart = Chart();
  EXPECT_EQ(atStart.background, QColor(Qt::white));
  EXPECT_EQ(atStart.text, QColor(Qt::black));
  // The read-out's ring and labels take their colours from the chart's palette.
  EXPECT_GE(ContrastRatio(form->Chart1->palette().color(QPalette::WindowText), Qt::white),
            kReadableContrast);
  EXPECT_GE(ContrastRatio(form->Chart1->palette().color(QPalette::ToolTipText),
                          form->Chart1->palette().color(QPalette::ToolTipBase)),
            kReadableContrast);

  QApplication::setPalette(lightPalette_);
  QApplication::setPalette(DarkPalette());
  const Painted later = Chart();
  EXPECT_EQ(later.background, QColor(Qt::white));
  EXPECT_EQ(later.text, QColor(Qt::black));
}

TEST_F(PaletteAndKeys, ExportedPictureIsDarkOnWhiteUnderADarkPalette) {
  QApplication::setPalette(DarkPalette());
  StartWindow();
  const QString name = QString::fromStdString(dir.File("chart.png"));
  SaveChartPicture(*form->Chart1, name, QStringLiteral("png"));
  const QImage picture(name);
  ASSERT_FALSE(picture.isNull());
  const Painted painted = PaintedColours(picture);
  EXPECT_EQ(painted.background, QColor(Qt::white));
  EXPECT_EQ(painted.text, QColor(Qt::black));
}

TEST_F(PaletteAndKeys, PrintoutIsBlackOnWhiteUnderADarkPalette) {
  QApplication::setPalette(DarkPalette());
  StartWindow();
  const std::string pdf = dir.File("printed.pdf");
  PrintIntoPdf(dialogs, pdf);
  form->Drukuj1->trigger();
  const QImage page = RenderedPage(pdf, 40);
  ASSERT_FALSE(page.isNull());
  const Painted painted = PaintedColours(page);
  EXPECT_EQ(painted.background, QColor(Qt::white));
  EXPECT_EQ(painted.text, QColor(Qt::black));
}

// The keys are pressed on the window as a user would; each command shows what it shows.
TEST_F(PaletteAndKeys, MenuKeysRunTheirCommands) {
  StartWindow();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  const struct {
    QAction* action;
    const char* caption;
    QKeySequence key;
  } items[] = {{form->Otwrz1, "Open", QKeySequence(Qt::CTRL | Qt::Key_O)},
               {form->Zapisz1, "Saving as", QKeySequence(Qt::CTRL | Qt::Key_S)},
               {form->Drukuj1, "Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
               {form->Zakocz1, "Close", QKeySequence(Qt::CTRL | Qt::Key_Q)}};
  for (const auto& item : items) {
    EXPECT_EQ(item.action->text(), QString::fromUtf8(item.caption));
    EXPECT_EQ(item.action->shortcut(), item.key) << item.caption << " shows its key first";
  }

  QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(dialogs.lastFileDialog, form->OpenDialog1);
  dialogs.lastFileDialog = nullptr;
  QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(dialogs.lastFileDialog, form->SaveDialog1);

  int printed = 0;
  dialogs.printAnswer = true;
  const std::string pdf = dir.File("printed.pdf");
  dialogs.preparePrinter = [&](QPrinter& printer) {
    ++printed;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
  };
  QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(printed, 1);
  EXPECT_TRUE(std::filesystem::exists(pdf));

  dialogs.confirmAnswer = false;  // the user keeps the program open
  QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(dialogs.Texts(QStringLiteral("confirm")).size(), 1);
  EXPECT_TRUE(form->isVisible());
}

// While measuring the File menu is disabled, and its keys with it; held, the menu and its keys
// come back, but Open stays disabled for the rest of the run.
TEST_F(PaletteAndKeys, KeysOfDisabledCommandsDoNothing) {
  UseFakeClock(kMeterShare);
  AddMeter();
  StartWindow();
  ASSERT_TRUE(ConnectAndMeasure());
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
  QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(form->Status().Text(), QStringLiteral("Measuring: Hold first, then Saving as."));
  QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(dialogs.lastFileDialog, nullptr) << "no file dialog while a cycle may run";
  EXPECT_TRUE(dialogs.Texts(QStringLiteral("confirm")).isEmpty());
  EXPECT_EQ(form->Status().Text(), QStringLiteral("Measuring: Hold first, then Close."))
      << "the key says how to end";

  ASSERT_TRUE(HoldUntilResting());
  QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(dialogs.lastFileDialog, nullptr) << "Open is for a run that has not measured";
  QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(dialogs.lastFileDialog, form->SaveDialog1);
}

}  // namespace

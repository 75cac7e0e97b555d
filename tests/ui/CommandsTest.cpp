// The window's commands that need no running measurement: the connection button's other
// branches, the scan's progress, outcome and cancel, printing, the about box and the handlers of
// the chart and interval fields.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "core/Discovery.h"
#include "core/LoggerState.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/PrintedPage.h"
#include "tests/support/WithoutFileOverride.h"
#include "ui/ColorBox.h"
#include "ui/RS_23.h"
#include "ui/ScanProgress.h"

namespace {

class Commands : public LoggerFixture {
 protected:
  void SetUp() override {
    // No ports at all: a scan fails at once.
    SetPorts("/nonexistent/port");
    CreateWindow().show();
  }
};

TEST_F(Commands, ConnectWithoutAMeterWarnsAndKeepsTheCaption) {
  std::memset(LoggerState.ReplyBuffer, 'x', sizeof LoggerState.ReplyBuffer);
  for (const CaptionLanguage language : {CaptionLanguage::English, CaptionLanguage::Polish}) {
    dialogs.shown.clear();
    form->SetCaptionLanguage(language);
    const QString caption = form->OpenComm->text();
    form->OpenComm->click();
    ASSERT_EQ(dialogs.shown.size(), 1u) << caption.toStdString();
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Warning !"));
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Device not responding "));
    EXPECT_EQ(form->OpenComm->text(), caption);
    EXPECT_EQ(form->State(), MeasurementState::Idle);
    // The path named does not exist, and the warning says so.
    EXPECT_EQ(dialogs.shown[0].details,
              QStringLiteral("/nonexistent/port does not exist: the meter's adapter may be "
                             "unplugged. Plug it in, check its cable, and press Connect again. "
                             "If the device has another name now, correct it in "
                             "TEMPLOGGER_PORTS."));
  }
  EXPECT_EQ(LoggerState.ReplyBuffer[0], '\0');
  EXPECT_FALSE(form->Chart().BottomAutomatic());
  EXPECT_EQ(LoggerState.PortHandle, kInvalidPort);
}

// A port the user may not open: the warning keeps its text and says why under it.
TEST_F(Commands, ConnectNamesARefusedPortUnderTheWarning) {
  const std::string port = dir.File("ttyS0");
  std::ofstream(port).put('\n');
  ASSERT_TRUE(MakeGroupOnlyPort(port));
  SetPorts(port);
  {
    WithoutFileOverride unprivileged;
    form->OpenComm->click();
  }
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Warning !"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Device not responding "));
  const QString details = dialogs.shown[0].details;
  EXPECT_TRUE(details.startsWith(
      QStringLiteral("The system refused to open %1:").arg(QString::fromStdString(port))))
      << details.toStdString();
  EXPECT_TRUE(details.contains(QStringLiteral("sudo adduser "))) << details.toStdString();
  EXPECT_EQ(form->OpenComm->text(), QStringLiteral("&Connect"));
}

// No port to try at all: the warning keeps its text and says so under it, with what to do.
// (The system's own empty list is ScanFindingsTest's: this machine's list is what it is.)
TEST_F(Commands, ConnectWithAnEmptyPortListSaysSo) {
  SetPorts(":");
  form->OpenComm->click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Warning !"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Device not responding "));
  EXPECT_EQ(dialogs.shown[0].details,
            QStringLiteral("TEMPLOGGER_PORTS names no port, so there was nothing to try. Name "
                           "the meter's port in it (device paths separated by colons, such as "
                           "/dev/ttyUSB0), or remove it to try every serial port the system "
                           "lists."));
  EXPECT_EQ(form->OpenComm->text(), QStringLiteral("&Connect"));
}

// The progress box speaks of the ports of the list and the pass, and its bar runs over both
// passes; the numbers the list lacks are not shown.
TEST_F(Commands, ScanProgressShowsThePortAndThePass) {
  const std::string first = dir.File("ttyUSB0"), second = dir.File("ttyUSB1");
  SetPorts(first + ":" + second);
  struct Seen {
    QString label;
    int value, maximum;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto* progress = form->findChild<QProgressDialog*>()) {
      const Seen now{progress->labelText(), progress->value(), progress->maximum()};
      if (seen.empty() || !(seen.back() == now)) seen.push_back(now);
    }
  });
  watch.start();
  form->OpenComm->click();
  watch.stop();

  auto label = [](const std::string& port, int number, const char* pass) {
    return QStringLiteral("Looking for the meter...\n%1, port %2 of 2, %3 pass")
        .arg(QString::fromStdString(port))
        .arg(number)
        .arg(QString::fromLatin1(pass));
  };
  const std::vector<Seen> ports = {{label(first, 1, "first"), 1, 4},
                                   {label(second, 2, "first"), 2, 4},
                                   {label(first, 1, "second"), 3, 4},
                                   {label(second, 2, "second"), 4, 4}};
  std::vector<Seen> shown;
  for (const Seen& s : seen) {
    EXPECT_FALSE(s.label.contains(QStringLiteral("attempt"))) << s.label.toStdString();
    if (s.label != QStringLiteral("Looking for the meter...")) shown.push_back(s);
  }
  EXPECT_EQ(shown, ports);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Device not responding "));
}

// The same, one attempt at a time, on the box itself.
TEST_F(Commands, ScanProgressLabelAndBarForEachAttempt) {
  TScanProgress progress(
      form.get(), [] {}, form->Chart(), form->Dialogs(), TheClock());
  auto* box = form->findChild<QProgressDialog*>();
  ASSERT_NE(box, nullptr);
  const struct {
    ScanAttempt attempt;
    QString label;  // empty: as before
    int value, maximum;
  } steps[] = {
      {{1, 1, 1, 3, "/dev/ttyS0"},
       QStringLiteral("Looking for the meter...\n/dev/ttyS0, port 1 of 3, first pass"),
       1,
       6},
      {{3, 1, 3, 3, "/dev/ttyUSB0"},
       QStringLiteral("Looking for the meter...\n/dev/ttyUSB0, port 3 of 3, first pass"),
       3,
       6},
      // Past the list, and port 0: nothing the user could follow.
      {{4, 1, 4, 3, "port 4"}, {}, 3, 6},
      {{256, 2, 0, 3, "port 0"}, {}, 3, 6},
      {{258, 2, 2, 3, "/dev/ttyS1"},
       QStringLiteral("Looking for the meter...\n/dev/ttyS1, port 2 of 3, second pass"),
       5,
       6},
      {{259, 2, 3, 3, "/dev/ttyUSB0"},
       QStringLiteral("Looking for the meter...\n/dev/ttyUSB0, port 3 of 3, second pass"),
       6,
       6},
  };
  QString label;
  for (const auto& step : steps) {
    EXPECT_TRUE(progress.Attempting(step.attempt));
    if (!step.label.isEmpty()) label = step.label;
    EXPECT_EQ(box->labelText(), label) << step.attempt.attempt;
    EXPECT_EQ(box->value(), step.value) << step.attempt.attempt;
    EXPECT_EQ(box->maximum(), step.maximum) << step.attempt.attempt;
  }
  box->cancel();
  EXPECT_FALSE(progress.Attempting({5, 1, 1, 3, "/dev/ttyS0"})) << "cancelled";
}

TEST_F(Commands, CancelEndsTheScanWithoutAWarning) {
  QTimer::singleShot(0, [&] {
    if (auto* progress = form->findChild<QProgressDialog*>()) progress->cancel();
  });
  form->OpenComm->click();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(form->OpenComm->text(), QStringLiteral("&Connect"));
  EXPECT_FALSE(form->Chart().BottomAutomatic());
}

// The window closed, or a signal, while the scan holds a port on the window's thread: the scan
// is cancelled, and the window closes once the scan has settled, no warning shown.
TEST_F(Commands, EndingDuringTheScanWaitsForItToSettle) {
  for (const bool bySignal : {false, true}) {
    SCOPED_TRACE(bySignal ? "signal" : "close button");
    form->show();
    bool scanning = false;
    QTimer::singleShot(0, [&] {
      scanning = form->findChild<QProgressDialog*>() != nullptr;
      if (bySignal) {
        form->EndBySignal();
      } else {
        form->close();
      }
      EXPECT_TRUE(form->isVisible()) << "not while the scan runs";
    });
    form->OpenComm->click();
    EXPECT_TRUE(scanning);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_LE(LoggerState.PortHandle, 0);
    CreateWindow();
  }
}

TEST_F(Commands, MeasureWithoutAPortWarnsInPolish) {
  // A meter found, whose port is no longer open.
  ASSERT_TRUE(form->Session().BeginScan() && form->Session().MeterFound());
  for (const CaptionLanguage language : {CaptionLanguage::English, CaptionLanguage::Polish}) {
    dialogs.shown.clear();
    form->SetCaptionLanguage(language);
    const QString caption = form->OpenComm->text();
    form->OpenComm->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Uwaga !"));
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Niewłaściwa nazwa portu lub jest on aktywny "));
    EXPECT_EQ(form->OpenComm->text(), caption);
    EXPECT_EQ(form->State(), MeasurementState::Found);
    EXPECT_EQ(form->Worker(), nullptr);
  }
}

TEST_F(Commands, CloseBeforeMeasuringAsksAndEndsWithoutAReport) {
  dialogs.confirmAnswer = false;
  form->Zakocz1->trigger();
  EXPECT_TRUE(form->isVisible());
  dialogs.confirmAnswer = true;
  form->Zakocz1->trigger();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(dialogs.Texts("error").isEmpty());
}

TEST_F(Commands, AboutShowsSevenLines) {
  form->Oprogramie1->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("O programie... "));
  const QStringList lines = dialogs.shown[0].text.split('\n');
  ASSERT_EQ(lines.size(), 7);
  for (const QString& line : lines) EXPECT_FALSE(line.trimmed().isEmpty());
  // The version is the project's, as CMake knows it: major.minor, then the revision.
  const QStringList version = QStringLiteral(PROJECT_VERSION).split('.');
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" %1.%2").arg(version[0], version[1])))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Revision %1, released ").arg(version[2])))
      << lines[1].toStdString();
}

TEST_F(Commands, DrawBoxShowsHidesAndColoursTheLine) {
  TemperatureChart& chart = form->Chart();
  chart.AddPoint(46367.5, 20.0);
  form->ColorBox1->SetSelected(TColors::Blue);
  form->CheckBox1->setChecked(true);
  EXPECT_TRUE(chart.SeriesVisible());
  EXPECT_TRUE(form->ColorBox1->isEnabled());
  EXPECT_EQ(form->Series1->pen().color(), QColor(0, 0, 255));

  form->CheckBox1->setChecked(false);
  EXPECT_FALSE(chart.SeriesVisible());
  EXPECT_FALSE(form->ColorBox1->isEnabled());
  EXPECT_EQ(chart.PointCount(), 1) << "hiding keeps the points";

  // A selection made from code changes nothing; the user's pick recolours the whole line.
  form->CheckBox1->setChecked(true);
  form->ColorBox1->SetSelected(TColors::Black);
  EXPECT_EQ(form->Series1->pen().color(), QColor(0, 0, 255));
  const int green = form->ColorBox1->findData(0x008000);
  form->ColorBox1->setCurrentIndex(green);
  emit form->ColorBox1->activated(green);
  EXPECT_EQ(form->Series1->pen().color(), QColor(0, 128, 0));
}

TEST_F(Commands, FloatingBoxEnablesTheLengthField) {
  form->CheckBox2->setChecked(true);
  EXPECT_TRUE(form->Edit10->isEnabled());
  EXPECT_TRUE(form->Label3->isEnabled());
  form->CheckBox2->setChecked(false);
  EXPECT_FALSE(form->Edit10->isEnabled());
  EXPECT_FALSE(form->Label3->isEnabled());
}

TEST_F(Commands, IntervalFieldsSetThePauseAsTyped) {
  form->Edit1->setText("1");
  EXPECT_EQ(LoggerState.PauseMs, 58000);
  EXPECT_EQ(LoggerState.MinutePartMs, 60000);
  form->Edit1->setText("");
  EXPECT_EQ(LoggerState.PauseMs, 0);
  form->Edit2->setText("3");
  EXPECT_EQ(LoggerState.PauseMs, 1000);
  form->Edit2->setText("2");
  EXPECT_EQ(LoggerState.PauseMs, 0);
  form->Edit2->setText("3");
  EXPECT_TRUE(dialogs.Texts("error").isEmpty());

  // A sign alone, typed as the start of a negative number, is reported at that keystroke.
  form->Edit1->setText("-");
  ASSERT_EQ(dialogs.Texts("error"),
            QStringList{QStringLiteral("'-' is not a valid integer value")});
  EXPECT_EQ(LoggerState.PauseMs, 1000);
  EXPECT_EQ(LoggerState.MinutePartMs, 0);
  form->Edit1->setText("-1");
  EXPECT_EQ(LoggerState.PauseMs, 0);
  EXPECT_EQ(LoggerState.MinutePartMs, -60000);

  // Setting the same text again is no change and runs nothing.
  LoggerState.PauseMs = 12345;
  form->Edit2->setText("3");
  EXPECT_EQ(LoggerState.PauseMs, 12345);
}

// The chart printed through the print seam into a PDF file: one landscape page that the
// chart fills, and the printer's orientation as it was before.
TEST_F(Commands, PrintsTheChartOnOneLandscapePage) {
  form->CheckBox1->setChecked(true);
  for (int i = 0; i < 50; ++i) form->Chart().AddPoint(46367.5 + i * 0.001, 20.0 + (i % 7));
  form->Chart().Refresh();
  const std::string pdf = dir.File("chart.pdf");
  form->Printer().setPageOrientation(QPageLayout::Portrait);
  const int resolution = form->Printer().resolution();
  PrintIntoPdf(dialogs, pdf);
  form->Drukuj1->trigger();
  EXPECT_TRUE(dialogs.Texts("error").isEmpty());
  EXPECT_EQ(form->Printer().pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_EQ(form->Printer().resolution(), resolution);

  const QString text = PdfInfo(pdf);
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
      << text.toStdString();
  const auto size =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(text);
  ASSERT_TRUE(size.hasMatch()) << text.toStdString();
  EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape";

  // Rendered, the drawing reaches close to every edge of the page.
  const QImage page = RenderedPage(pdf, 30);
  ASSERT_FALSE(page.isNull());
  QRect drawn;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      if (page.pixelColor(x, y).lightness() < 200) drawn |= QRect(x, y, 1, 1);
    }
  }
  EXPECT_GT(drawn.width(), page.width() * 0.85);
  EXPECT_GT(drawn.height(), page.height() * 0.85);

  // The texts are stretched with the drawing, not sized a second time for the printer's
  // resolution: each stays a small part of the page, as it is of the chart on screen.
  const QString boxes = PrintedText(pdf, {QStringLiteral("-bbox")});
  const double pageHeight = size.captured(2).toDouble();
  QStringList seen;
  // Some labels are turned on their side, so a word's height is the smaller of its extents.
  auto word =
      QRegularExpression(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                        "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"))
          .globalMatch(boxes);
  while (word.hasNext()) {
    const auto m = word.next();
    seen << m.captured(5);
    const double height = std::min(m.captured(3).toDouble() - m.captured(1).toDouble(),
                                   m.captured(4).toDouble() - m.captured(2).toDouble());
    EXPECT_LT(height, pageHeight * 0.05)
        << "the word " << m.captured(5).toStdString() << " fills too much of the page";
  }
  for (const char* label : {"Time", "Temperature"}) {
    EXPECT_TRUE(seen.contains(QString::fromLatin1(label))) << seen.join(' ').toStdString();
  }
}

TEST_F(Commands, PrintCancelledPrintsNothing) {
  const std::string pdf = dir.File("none.pdf");
  dialogs.printAnswer = false;
  form->Printer().setOutputFileName(QString::fromStdString(pdf));
  form->Drukuj1->trigger();
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace

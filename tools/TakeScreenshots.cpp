// Takes the pictures of the README with the real program: the window while measuring a
// simulated meter, with a day's log opened again, the printed chart as a PDF, the day
// explored (zoomed, measured, read out), and the Options dialog set to publish to a broker. Run by
// tools/screenshots.sh, under xvfb-run, from a scratch working directory whose port list
// (TEMPLOGGER_PORTS) holds the simulator's link.
//
//   take_screenshots [--dark] [--suffix S] measuring OUTDIR SAMPLES
//   take_screenshots [--dark] [--suffix S] replay OUTDIR
//   take_screenshots [--dark] [--suffix S] options OUTDIR
//
// --dark gives the application a dark palette, as a desktop with a dark theme does. With
// --suffix, the window's picture is named screenshot-MODE<S>.png, and a replay is neither
// printed nor explored. The scale is QT_SCALE_FACTOR's.
#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPrinter>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "app/Startup.h"
#include "core/Clock.h"
#include "core/LogSeal.h"
#include "core/LoggerState.h"
#include "ui/ChartMenu.h"
#include "ui/NoteCommands.h"
#include "ui/OptionsDialog.h"
#include "ui/RS_23.h"
#include "ui/UserDialogs.h"

namespace {

// Answers every dialog as a user would for the pictures: OK to messages, the day's log to
// the open dialog, a PDF file to the print dialog.
class AnsweringDialogs : public UserDialogs {
 public:
  QString logToOpen;
  QString pdf;
  QString noteText;

  void Message(QWidget*, const QString& title, const QString& text, const QString&) override {
    std::printf("message: %s: %s\n", qPrintable(title), qPrintable(text));
  }
  void Error(QWidget*, const QString& text) override {
    std::fprintf(stderr, "take_screenshots: the logger reported: %s\n", qPrintable(text));
    std::exit(1);
  }
  bool Confirm(QWidget*, const QString&) override { return true; }
  int Choose(QWidget*, const QString&, const QString& text, const QStringList&, int) override {
    std::fprintf(stderr, "take_screenshots: the logger asked: %s\n", qPrintable(text));
    std::exit(1);
  }
  QString ChooseFile(QFileDialog&) override { return logToOpen; }
  std::optional<QString> AskText(QWidget*, const QString&, const QString&,
                                 const QString&) override {
    return noteText;
  }
  bool ChoosePrinter(QWidget*, QPrinter& printer) override {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    return true;
  }
  // The pictures show the printed page itself, not the preview's window around it.
  void PreviewPrint(QWidget*, QPrinter&, const std::function<void(QPrinter&)>&) override {}
  void Beep() override {}
};

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return true;
}

void RunFor(int ms) {
  RunUntil([] { return false; }, ms);
}

// A desktop's dark theme: light text on dark grey, as the common dark themes have it.
QPalette DarkPalette() {
  QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x2D, 0x2D, 0x2D));
  dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
  dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
  dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
  dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
  dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
  dark.setColor(QPalette::HighlightedText, Qt::white);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
  }
  return dark;
}

void Save(QWidget& window, const QString& path) {
  RunFor(300);
  if (!window.grab().save(path)) {
    std::fprintf(stderr, "take_screenshots: cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
  std::printf("wrote %s\n", qPrintable(path));
}

// A day of a workshop's temperature, every 30 s from 08:00: the heating's daily swing, a door
// opened now and then, and the meter's last digit. `date` is the header's, `warmer` moves the
// whole day up or down.
void WriteDayLog(const QString& path, const char* date = "11/12/26", double warmer = 0.0,
                 unsigned seed = 7) {
  std::ofstream log(path.toStdString(), std::ios::binary);
  log << "VELMO - Temperature saving:  " << date << "\r\n\r\n";
  std::srand(seed);
  const int samples = 24 * 120;
  for (int n = 1; n <= samples; ++n) {
    const int seconds = (8 * 3600 + (n - 1) * 30) % 86400;
    const double hours = (n - 1) / 120.0;
    double t = 19.0 + warmer + 2.5 * std::sin((hours - 4.0) * M_PI / 12.0);
    if (std::fmod(hours, 5.0) > 2.0 && std::fmod(hours, 5.0) < 2.25) t -= 1.2;
    t += (std::rand() % 5 - 2) * 0.05;
    char line[64];
    std::snprintf(line, sizeof line, "%d\t%02d:%02d:%02d\t%+07.1f\r\n", n, seconds / 3600,
                  seconds / 60 % 60, seconds % 60, t);
    log << line;
  }
}

// The window while measuring: the chart shown, and the alarm set so that the simulated
// meter's rising reading reaches its high threshold.
int Measuring(const QDir& out, const QString& suffix, int samples) {
  SystemClock clock;
  AnsweringDialogs dialogs;
  const auto form = StartLogger(dialogs, clock);
  form->CheckBox1->click();
  form->CheckBox3->click();
  form->Edit4->setText(QStringLiteral("23"));
  form->Edit5->setText(QStringLiteral("19"));
  form->OpenComm->click();
  if (form->State() != MeasurementState::Found) {
    std::fprintf(stderr, "take_screenshots: no meter found on TEMPLOGGER_PORTS\n");
    return 1;
  }
  form->OpenComm->click();
  if (!RunUntil([&] { return LoggerState.SampleCount >= samples; }, samples * 4000 + 10000)) {
    std::fprintf(stderr, "take_screenshots: the meter stopped answering\n");
    return 1;
  }
  Save(*form, out.filePath(QStringLiteral("screenshot-measuring%1.png").arg(suffix)));
  form->OpenComm->click();
  RunUntil([&] { return form->Plik1->isEnabled(); }, 10000);
  return 0;
}

void Send(QWidget& to, QEvent&& event) { QApplication::sendEvent(&to, &event); }

void MouseAt(QCustomPlot& plot, QEvent::Type type, QPoint at,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  Send(plot, QMouseEvent(type, at, plot.mapToGlobal(at), button, held, modifiers));
}

// The replayed day explored as a user would: the alarm's thresholds on, the wheel turned over
// the afternoon, a stretch measured with two Ctrl+clicks and the mouse resting on a point.
void Explore(TForm1& form) {
  form.CheckBox3->click();
  form.Edit4->setText(QStringLiteral("21"));
  form.Edit5->setText(QStringLiteral("17"));
  QCustomPlot& plot = *form.Chart1;
  plot.replot();
  RunFor(200);
  const QRect area = plot.axisRect()->rect();
  const auto at = [&](double share) {
    return QPoint(area.left() + static_cast<int>(area.width() * share), area.center().y());
  };
  const QPoint centre = at(0.45);
  Send(plot, QWheelEvent(centre, plot.mapToGlobal(centre), QPoint(), QPoint(0, 3 * 120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
  plot.replot();
  RunFor(200);
  for (const double share : {0.2, 0.55}) {
    MouseAt(plot, QEvent::MouseButtonPress, at(share), Qt::ControlModifier);
    MouseAt(plot, QEvent::MouseButtonRelease, at(share), Qt::ControlModifier);
  }
  MouseAt(plot, QEvent::MouseMove, at(0.8));
}

// A day's log opened again in a fresh window (Open is there only before measuring), printed,
// then explored.
int Replay(const QDir& out, const QString& suffix) {
  SystemClock clock;
  AnsweringDialogs dialogs;
  const auto form = StartLogger(dialogs, clock);
  form->CheckBox1->click();
  dialogs.logToOpen = QDir::current().filePath(QStringLiteral("workshop-day.txt"));
  WriteDayLog(dialogs.logToOpen);
  form->Otwrz1->trigger();
  Save(*form, out.filePath(QStringLiteral("screenshot-replay%1.png").arg(suffix)));
  if (!suffix.isEmpty()) return 0;
  dialogs.pdf = out.filePath(QStringLiteral("printed-chart.pdf"));
  form->Drukuj1->trigger();
  std::printf("wrote %s\n", qPrintable(dialogs.pdf));
  Explore(*form);
  Save(*form, out.filePath(QStringLiteral("screenshot-exploring.png")));
  return 0;
}

// This week's day laid over last week's, by clock time, with what the events file beside it
// says: the afternoon's alarm, the morning the meter went silent, and two notes written on the
// chart through the note command.
int Comparing(const QDir& out, const QString& suffix) {
  SystemClock clock;
  AnsweringDialogs dialogs;
  const auto form = StartLogger(dialogs, clock);
  form->CheckBox1->click();
  form->CheckBox3->click();
  form->Edit4->setText(QStringLiteral("21"));
  form->Edit5->setText(QStringLiteral("17"));
  const QString thisWeek = QDir::current().filePath(QStringLiteral("workshop-day.txt"));
  const QString lastWeek = QDir::current().filePath(QStringLiteral("workshop-last-week.txt"));
  WriteDayLog(thisWeek);
  WriteDayLog(lastWeek, "04/12/26", -0.8, 11);
  std::ofstream(QDir::current().filePath(QStringLiteral("workshop-day.events.txt")).toStdString())
      << "2026-12-11 10:30:41\tMETER-SILENT\tsince=2026-12-11T10:29:30\n"
         "2026-12-11 11:05:00\tMETER-BACK\tsince=2026-12-11T10:29:30\n"
         "2026-12-11 14:10:30\tALARM-HIGH\treading=21 threshold=21\n"
         "2026-12-11 17:20:00\tALARM-CLEAR\treading=20.9 high=21\n";
  dialogs.logToOpen = thisWeek;
  form->Otwrz1->trigger();
  dialogs.logToOpen = lastWeek;
  form->ChartCommands().Item(QStringLiteral("Compare with a log…"))->trigger();
  QCustomPlot& plot = *form->Chart1;
  plot.replot();
  RunFor(200);
  const QRect area = plot.axisRect()->rect();
  const auto at = [&](double share) {
    return QPoint(area.left() + static_cast<int>(area.width() * share), area.center().y());
  };
  dialogs.noteText = QStringLiteral("Door left open");
  form->Notes().AddNoteAt(at(0.13));
  dialogs.noteText = QStringLiteral("Heating back on");
  form->Notes().AddNoteAt(at(0.62));
  Save(*form, out.filePath(QStringLiteral("screenshot-comparing%1.png").arg(suffix)));
  return 0;
}

// The Options dialog as a user fills it in to publish to a broker, taken while it is open.
int Options(const QDir& out, const QString& suffix) {
  SystemClock clock;
  AnsweringDialogs dialogs;
  // Keys of the picture's own, made in the working folder, so that the row shows a real key.
  UseSealKeys(QDir::current().filePath(QStringLiteral("seal")).toStdString());
  const auto form = StartLogger(dialogs, clock);
  bool taken = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<OptionsDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    dialog->Broker()->setText(QStringLiteral("mqtts://broker.lab:8883"));
    dialog->TopicPrefix()->setText(QStringLiteral("templogger/cold-room"));
    dialog->HomeAssistant()->setChecked(true);
    dialog->User()->setText(QStringLiteral("lab"));
    dialog->Password()->setText(QStringLiteral("secret"));
    Save(*dialog, out.filePath(QStringLiteral("screenshot-options%1.png").arg(suffix)));
    taken = true;
    dialog->reject();
  });
  form->OptionsItem()->trigger();
  if (!taken) std::fprintf(stderr, "take_screenshots: Options... opened no dialog\n");
  return taken ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The alarm the measuring window reaches is for the picture, not for the desktop it runs on.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/templogger-screenshots", 1);
  QApplication app(argc, argv);
  QStringList args = QApplication::arguments().mid(1);
  const bool dark = args.removeAll(QStringLiteral("--dark")) > 0;
  QString suffix;
  if (const qsizetype at = args.indexOf(QStringLiteral("--suffix"));
      at >= 0 && at + 1 < args.size()) {
    suffix = args.takeAt(at + 1);
    args.removeAt(at);
  }
  const QString mode = args.value(0);
  if (!((mode == QStringLiteral("measuring") && args.size() == 3) ||
        (mode == QStringLiteral("replay") && args.size() == 2) ||
        (mode == QStringLiteral("comparing") && args.size() == 2) ||
        (mode == QStringLiteral("options") && args.size() == 2))) {
    std::fprintf(stderr,
                 "usage: take_screenshots [--dark] [--suffix S] measuring OUTDIR SAMPLES\n"
                 "       take_screenshots [--dark] [--suffix S] replay OUTDIR\n"
                 "       take_screenshots [--dark] [--suffix S] comparing OUTDIR\n"
                 "       take_screenshots [--dark] [--suffix S] options OUTDIR\n");
    return 2;
  }
  if (dark) QApplication::setPalette(DarkPalette());
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  const QDir out(args[1]);
  if (mode == QStringLiteral("measuring")) return Measuring(out, suffix, args[2].toInt());
  if (mode == QStringLiteral("options")) return Options(out, suffix);
  if (mode == QStringLiteral("comparing")) return Comparing(out, suffix);
  return Replay(out, suffix);
}

// The logger as a process of its own, for tests that must kill it or run two copies of it:
// the program's own start-up and window, with the connection button pressed once for every
// "press" on the command line, and every message box written to standard output instead of
// waiting for a person. It prints "caption <text>" after each press and "samples <n>" each
// time the sample count moves, then runs until it is killed, or ends as the program does on
// SIGTERM, SIGINT or SIGHUP. Given "open=<log>", it starts as the program does with a log to
// open, and prints "title <window title>" and "points <n>" once the window is up.
#include <QApplication>
#include <QTimer>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "app/EndingSignals.h"
#include "app/Startup.h"
#include "core/Clock.h"
#include "core/LogSeal.h"
#include "core/LoggerState.h"
#include "ui/RS_23.h"
#include "ui/UserDialogs.h"

namespace {

void Say(const char* kind, const QString& text) {
  std::printf("%s %s\n", kind, text.toUtf8().constData());
  std::fflush(stdout);
}

class PrintedDialogs : public UserDialogs {
 public:
  void Message(QWidget*, const QString& title, const QString& text,
               const QString& details = QString()) override {
    Say("message", title + QStringLiteral("|") + text +
                       (details.isEmpty() ? QString() : QStringLiteral("|") + details));
  }
  void Error(QWidget*, const QString& text) override { Say("error", text); }
  bool Confirm(QWidget*, const QString& text) override {
    Say("confirm", text);
    return true;
  }
  int Choose(QWidget*, const QString& title, const QString& text, const QStringList& buttons,
             int escape) override {
    Say("choose", title + QStringLiteral("|") + text + QStringLiteral("|") + buttons.join('|'));
    return escape;
  }
  QString ChooseFile(QFileDialog&) override { return QString(); }
  std::optional<QString> AskText(QWidget*, const QString& title, const QString& label,
                                 const QString&) override {
    Say("ask", title + QStringLiteral("|") + label);
    return std::nullopt;
  }
  bool ChoosePrinter(QWidget*, QPrinter&) override { return false; }
  void PreviewPrint(QWidget*, QPrinter&, const std::function<void(QPrinter&)>&) override {}
  void Beep() override { Say("beep", QString()); }
};

}  // namespace

int main(int argc, char** argv) {
  // As the program does.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  std::setlocale(LC_ALL, "C");

  SystemClock clock;
  PrintedDialogs dialogs;
  std::optional<std::string> log;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "open=", 5) == 0) log = argv[i] + 5;
    // The program seals with the user's keys; a test gives a folder of its own.
    if (std::strncmp(argv[i], "seal=", 5) == 0) UseSealKeys(argv[i] + 5);
  }
  const auto form = StartLogger(dialogs, clock, log);
  const EndingSignals ending([&form] { form->EndBySignal(); });
  if (log) {
    Say("title", form->windowTitle());
    Say("points", QString::number(form->Chart().PointCount()));
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "press") != 0) continue;
    form->OpenComm->click();
    Say("caption", form->OpenComm->text());
  }

  int32_t reported = -1;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (LoggerState.SampleCount == reported) return;
    reported = LoggerState.SampleCount;
    Say("samples", QString::number(reported));
  });
  watch.start(20);
  return app.exec();
}

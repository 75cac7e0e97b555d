// Program entry: the command line, the toolkit, the main window, then the event loop.
#include <QApplication>
#include <QIcon>
#include <clocale>

#include "app/CommandLine.h"
#include "app/EndingSignals.h"
#include "app/Startup.h"
#include "core/Clock.h"
#include "ui/ProgramVersion.h"
#include "ui/RS_23.h"
#include "ui/UserDialogs.h"

int main(int argc, char** argv) {
  if (const auto status = AnswerVersion(argc, argv)) return *status;

  QApplication app(argc, argv);
  std::vector<std::string> leftOver;
  for (const QString& argument : QCoreApplication::arguments().mid(1)) {
    leftOver.push_back(argument.toStdString());
  }
  if (const auto status = RefuseUnknownArguments(leftOver)) return *status;

  QCoreApplication::setApplicationName(QStringLiteral("templogger"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(kProgramVersion));
  // Ties the window to its menu entry and icon on desktops that match them by name.
  QGuiApplication::setDesktopFileName(QStringLiteral("templogger"));
  QIcon icon;
  for (const int size : {48, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/templogger-%1.png").arg(size), QSize(size, size));
  }
  QApplication::setWindowIcon(icon);

  // Dates and times in the log follow the user's locale; numbers never do.
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");

  SystemClock clock;
  QtUserDialogs dialogs;
  const auto form = StartLogger(dialogs, clock);
  const EndingSignals ending([&form] { form->EndBySignal(); });
  return app.exec();
}

// Program entry: the command line, the toolkit, the main window, then the event loop.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QStandardPaths>
#include <clocale>
#include <csignal>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/EndingSignals.h"
#include "app/Startup.h"
#include "app/UnattendedStart.h"
#include "app/VerifyCommand.h"
#include "core/Clock.h"
#include "core/LogSeal.h"
#include "publish/PublishOptions.h"
#include "ui/ProgramVersion.h"
#include "ui/RS_23.h"
#include "ui/UnattendedDialogs.h"
#include "ui/UserDialogs.h"

int main(int argc, char** argv) {
  // A write that meets the file-size limit (ulimit -f) then fails with EFBIG, which the log
  // holds back and retries as it does on a full disk, instead of the signal killing the program
  // with its held-back readings.
  std::signal(SIGXFSZ, SIG_IGN);
  // A write to a pipe or socket whose reader has gone (standard error into a closed pipe, a
  // broker's connection) fails with EPIPE rather than ending a recording.
  std::signal(SIGPIPE, SIG_IGN);
  // Our own options first: what only prints, or refuses, needs no display.
  CommandLine line = ReadCommandLine(argc, argv, stdout, stderr);
  if (line.exitStatus) return *line.exitStatus;
  // A check of a log's seal reads that log alone: no display, no keys, no folder.
  if (line.verify) return VerifyLog(*line.verify, line.keyFile, stdout, stderr);
  // Before anything is read or written: the log and the settings are named relative to it.
  if (line.workdir) {
    if (const auto status = EnterWorkDir(*line.workdir, stderr)) return *status;
  }
  // The broker's options too, the command line's with the options file's: a refusal needs no
  // display, and the window, which empties the log, is not made for a run that ends here.
  BrokerAtStart broker = CheckBrokerAtStart(line, LoadPublishOptions(), stderr);
  if (broker.exitStatus) return *broker.exitStatus;

  int toolkitArgc = static_cast<int>(line.toolkitArguments.size());
  line.toolkitArguments.push_back(nullptr);
  QApplication app(toolkitArgc, line.toolkitArguments.data());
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

  // Every record is sealed from the first: the keys are known before the default log starts.
  UseSealKeys(
      QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                        QStringLiteral("/seal"))
          .toStdString());

  SystemClock clock;
  QtUserDialogs dialogs;
  // Started to work alone, the window's messages are told, not shown, until it measures.
  std::unique_ptr<UnattendedStart> unattended;
  UnattendedDialogs unattendedDialogs(dialogs, [&unattended](const QString& message) {
    if (unattended) unattended->Note(message);
  });
  unattendedDialogs.SetAttended(!line.connect);
  const auto form = StartLogger(unattendedDialogs, clock, line.log);
  // Every reading also to an MQTT broker, when one is named here or in the options.
  form->KeepCommandLineBroker(line.Broker());
  if (broker.settings) form->StartPublishing(std::move(*broker.settings));
  const EndingSignals ending([&form] { form->EndBySignal(); });
  if (line.connect) {
    unattended = std::make_unique<UnattendedStart>(*form, unattendedDialogs, line.measure);
    unattended->Begin();
  }
  return app.exec();
}

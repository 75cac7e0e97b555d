// The end of the program, however it comes: Close answered Yes, the window's close button, or
// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl-C, the terminal closed). The worker stops at a safe
// point, the readings it could not write get one more try, and the port is released, its exclusive
// use cleared, so that the next program can open it.
#include <QCloseEvent>
#include <QCoreApplication>
#include <cstdio>
#include <filesystem>

#include "core/AcquisitionWorker.h"
#include "core/CurrentLog.h"
#include "core/LoggerState.h"
#include "core/SerialLink.h"
#include "files/LocaleFormats.h"
#include "notify/AuditTrail.h"
#include "ui/RS_23.h"
#include "ui/ScanProgress.h"
#include "ui/UserDialogs.h"
#include "ui/WindowPlace.h"

namespace {

enum Choice { kSaveThem, kKeepOpen, kLoseThem };

QString Readings(std::size_t count) {
  return count == 1 ? QStringLiteral("1 reading") : QStringLiteral("%1 readings").arg(count);
}

}  // namespace

void TForm1::Zakocz1Click(QObject* /*sender*/) {
  if (!dialogs_.Confirm(this, QStringLiteral("Zakończenie pomiaru i zamknięcie aplikacji?"))) {
    return;
  }
  if (!EndMeasurement(true)) return;
  close();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (scan_ != nullptr) {
    // The scan holds a port open on this thread: it is cancelled, and the window closes once
    // it has settled.
    endRequested_ = true;
    scan_->Cancel();
    event->ignore();
    return;
  }
  if (!EndMeasurement(true)) {
    event->ignore();
    return;
  }
  RememberWindowPlace(*this);
  // The run's end goes beside the log it ends on, unless another copy is recording there.
  if (!LogIsAnotherCopys()) {
    audit_->ProgramEnded(endBySignal_ ? ProgramEnding::Signal : ProgramEnding::Closed);
  }
  event->accept();
}

void TForm1::EndBySignal() {
  endBySignal_ = true;
  if (scan_ != nullptr) {
    endRequested_ = true;
    scan_->Cancel();
    return;
  }
  EndMeasurement(false);
  close();
  QCoreApplication::quit();
}

void TForm1::EndRequestedDuringScan() {
  endRequested_ = false;
  if (endBySignal_) {
    EndBySignal();
  } else {
    close();
  }
}

bool TForm1::EndMeasurement(bool mayAsk) {
  if (session_.State() == MeasurementState::Ending) return true;
  if (session_.Worker()) {
    session_.StopWorker();
    if (!KeepHeldBackReadings(mayAsk)) {
      // ended meanwhile by a signal
      if (session_.State() == MeasurementState::Ending) return true;
      // Kept open: the measurement goes on, held or running as it was.
      session_.RestartWorker();
      return false;
    }
  }
  if (LoggerState.PortHandle > 0) {
    CloseMeterPort(LoggerState.PortHandle);
    LoggerState.PortHandle = kInvalidPort;
  }
  // The button keeps its caption: the window closes now.
  session_.End();
  return true;
}

bool TForm1::KeepHeldBackReadings(bool mayAsk) {
  AcquisitionWorker& worker = *session_.Worker();
  std::string why = worker.LastTry();
  while (session_.State() != MeasurementState::Ending && !worker.HeldBack().empty()) {
    const std::size_t count = worker.HeldBack().size();
    const QString log = QString::fromLocal8Bit(LoggerState.LogFileName);
    if (!mayAsk) {
      // Nobody to ask (a logout): the readings go where a session keeps what programs say.
      std::fprintf(stderr,
                   "templogger: %zu reading(s) could not be written to the log %s and "
                   "are lost: %s\n",
                   count, LoggerState.LogFileName.c_str(), why.c_str());
      for (const LogRecord& record : worker.HeldBack()) {
        std::fprintf(stderr, "%d\t%s\t%s\n", record.count, FormatLongTime(record.time).c_str(),
                     record.reading.c_str());
      }
      return true;
    }
    const int choice = dialogs_.Choose(
        this, QStringLiteral("Logger"),
        QStringLiteral("%1 could not be written to the log %2: %3\n\nThey will be lost if the "
                       "logger closes now. Save them with the log in another file, or keep the "
                       "logger open until the log can be written again.")
            .arg(Readings(count), log, QString::fromLocal8Bit(why)),
        {QStringLiteral("Save them as..."), QStringLiteral("Keep the logger open"),
         QStringLiteral("Close and lose them")},
        kKeepOpen);
    if (choice == kLoseThem) return true;
    if (choice != kSaveThem) return false;
    const QString name = dialogs_.ChooseFile(*SaveDialog1);
    if (name.isEmpty()) continue;
    try {
      SaveHeldBackReadingsAs(name.toStdString());
    } catch (const std::exception& error) {
      ReportError(error);
    }
    why = worker.LastTry();
  }
  return true;
}

void TForm1::SaveHeldBackReadingsAs(const std::string& name) {
  const std::string from = LoggerState.LogFileName;
  try {
    SaveLogAs(name);
  } catch (const LogFileError& error) {
    // A log that has gone cannot be copied: the readings held back start a new log there
    // instead, unless something is already at that name.
    std::error_code ignored;
    if (error.kind() != LogFileError::Kind::NotFound ||
        std::filesystem::exists(LoggerState.LogFileName, ignored) ||
        std::filesystem::symlink_status(name, ignored).type() !=
            std::filesystem::file_type::not_found) {
      throw;
    }
    MakeCurrentLog(name);
  }
  audit_->SavedAs(from, name);
  ShowLogInCaption();
}

// File, Saving as: the log copied under a name the user picks, and recorded into from then on.
#include <QFile>
#include <QFileDialog>
#include <stdexcept>

#include "core/CurrentLog.h"
#include "core/LogSeal.h"
#include "core/LoggerState.h"
#include "notify/AuditTrail.h"
#include "ui/RS_23.h"
#include "ui/RecentLogsMenu.h"
#include "ui/ShownLogSeal.h"
#include "ui/UserDialogs.h"

void TForm1::Zapisz1Click(QObject* /*sender*/) {
  const QString name = dialogs_.ChooseFile(*SaveDialog1);
  if (name.isEmpty()) return;
  const std::string path = QFile::encodeName(name).toStdString();
  const std::string from = LoggerState.LogFileName;
  SaveLogAs(path);
  // A log opened to view takes its notes and events along; a log being recorded took them
  // with its seal.
  const std::string eventsFailure = replaying_ ? CopyEventsOfViewedLog(from, path) : std::string();
  audit_->SavedAs(from, path);
  recentLogs_->Remember(path);
  // The replayed log shown under its new name: the copy is said sealed only if it is.
  if (replaying_) shownSeal_->Check(path);
  ShowLogInCaption();
  if (!eventsFailure.empty()) throw std::runtime_error(eventsFailure);
}

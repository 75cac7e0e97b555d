/*
 * Lists the stored logs in a submenu and opens the one picked. No list is held between calls:
 * Remember, Forget and Fill each load it afresh, and the first two store it again after their
 * change. A triggered item goes to Choose, which runs inside guarded_ and either hands the path to
 * open_ or drops a log that is gone.
 */
#include "ui/RecentLogsMenu.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>
#include <system_error>

#include "core/RecentLogsFile.h"
#include "ui/UserDialogs.h"

namespace {

void StoreRecentLogs(const RecentLogs& logs) {
  if (const ConfigTrouble trouble = SaveRecentLogs(logs)) {
    TellOnce(trouble, "the list of recent logs is not kept for the next start");
  }
}

}  // namespace

RecentLogsMenu::RecentLogsMenu(QMenuBar& bar, QAction& openItem, UserDialogs& dialogs,
                               std::function<void(const std::string&)> open,
                               std::function<void(const std::function<void()>&)> guarded,
                               QWidget* parent)
    : QObject(parent),
      parent_(parent),
      dialogs_(dialogs),
      open_(std::move(open)),
      guarded_(std::move(guarded)) {
  logs_ = bar.addMenu(QStringLiteral("Logs"));
  recent_ = logs_->addMenu(QStringLiteral("Recent logs"));
  connect(recent_, &QMenu::aboutToShow, this, [this] { Fill(); });
  // The reference to openItem cannot dangle here: the connection ends with the action or with this
  // object, whichever goes first.
  const auto followOpen = [this, &openItem] {
    recent_->menuAction()->setEnabled(openItem.isEnabled());
  };
  connect(&openItem, &QAction::changed, this, followOpen);
  // The signal tells only of later changes, so the state at the start is taken by hand.
  followOpen();
  Fill();
}

void RecentLogsMenu::Remember(const std::string& path) {
  std::error_code failed;
  const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
  RecentLogs logs = LoadRecentLogs();
  // A relative name would point elsewhere after a start in another directory: "run.log" opened in
  // /data is kept as /data/run.log. If that fails, the name is kept as given.
  logs.Add(failed ? path : absolute.string());
  StoreRecentLogs(logs);
}

void RecentLogsMenu::Fill() {
  recent_->clear();
  const RecentLogs logs = LoadRecentLogs();
  if (logs.Names().empty()) {
    recent_->addAction(QStringLiteral("(none yet)"))->setEnabled(false);
    return;
  }
  for (const std::string& path : logs.Names()) {
    // No accelerator taken from the name: "&" in a file name is shown as it is.
    QString shown = QFile::decodeName(path.c_str());
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* item = recent_->addAction(shown);
    connect(item, &QAction::triggered, this, [this, path] { Choose(path); });
  }
}

void RecentLogsMenu::Choose(std::string path) {
  // `path` is captured by reference, so guarded_ has to run the command before it returns.
  guarded_([this, &path] {
    std::error_code failed;
    // Only a log known to be absent is forgotten. If the check itself fails, the path still goes
    // to open_ and stays listed.
    if (!std::filesystem::exists(path, failed) && !failed) {
      Forget(path);
      dialogs_.Message(parent_, QStringLiteral("Recent logs"),
                       QStringLiteral("%1 no longer exists; it is removed from the list.")
                           .arg(QFile::decodeName(path.c_str())));
      return;
    }
    open_(path);
  });
}

void RecentLogsMenu::Forget(const std::string& path) {
  RecentLogs logs = LoadRecentLogs();
  logs.Remove(path);
  StoreRecentLogs(logs);
}

// The Logs menu, after Help, and its Recent logs: the last logs opened or saved, newest first,
// kept across starts (core/RecentLogsFile.h). Choosing one opens it as File > Open does; one
// that has gone is said and taken off the list.
#pragma once

#include <QObject>
#include <functional>
#include <string>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class UserDialogs;

class RecentLogsMenu : public QObject {
  Q_OBJECT

 public:
  // Adds the menu at the end of `bar`. `open` opens a chosen log; `guarded` runs a command as
  // the window runs its commands, an error in a box. Recent logs is enabled while `openItem`
  // (File > Open) is: a run that has measured views no saved log.
  RecentLogsMenu(QMenuBar& bar, QAction& openItem, UserDialogs& dialogs,
                 std::function<void(const std::string&)> open,
                 std::function<void(const std::function<void()>&)> guarded, QWidget* parent);

  // `path` at the top of the list, stored for the next start.
  void Remember(const std::string& path);

  QMenu* Logs() const { return logs_; }
  QMenu* Recent() const { return recent_; }

  // Lists the logs as stored now; done each time the submenu opens, since another copy may
  // have added to them. Never from a choice of the list: that would delete the item chosen.
  void Fill();

 private:
  // A copy of the name: the item that holds it goes when the list is filled again.
  void Choose(std::string path);
  void Forget(const std::string& path);

  QWidget* parent_;
  UserDialogs& dialogs_;
  std::function<void(const std::string&)> open_;
  std::function<void(const std::function<void()>&)> guarded_;
  QMenu* logs_ = nullptr;
  QMenu* recent_ = nullptr;
};

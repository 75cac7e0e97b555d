// The File menu's shortcuts.
#include "ui/MenuKeys.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QList>
#include <QMenu>

namespace {

// The key users expect first, so the menu shows it on every desktop; then what the desktop
// calls the standard key for the command, where it is another.
void GiveKeys(QAction* action, QKeyCombination key, QKeySequence::StandardKey standard) {
  QList<QKeySequence> keys{QKeySequence(key)};
  for (const QKeySequence& other : QKeySequence::keyBindings(standard)) {
    if (!keys.contains(other)) keys.append(other);
  }
  action->setShortcuts(keys);
}

// Qt runs an enabled item's shortcut even when its menu is disabled; the menu is disabled
// exactly when its commands must not run.
class KeysFollowMenu : public QObject {
 public:
  explicit KeysFollowMenu(QMenu* menu) : QObject(menu), menu_(menu) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Shortcut && !menu_->isEnabled()) return true;
    return QObject::eventFilter(watched, event);
  }

 private:
  QMenu* menu_;
};

}  // namespace

void GiveMenuKeys(QMenu* menu, QAction* open, QAction* saveAs, QAction* print, QAction* close) {
  GiveKeys(open, Qt::CTRL | Qt::Key_O, QKeySequence::Open);
  // The command saves the log under a new name; the desktop's Save As key reaches it too.
  GiveKeys(saveAs, Qt::CTRL | Qt::Key_S, QKeySequence::SaveAs);
  GiveKeys(print, Qt::CTRL | Qt::Key_P, QKeySequence::Print);
  GiveKeys(close, Qt::CTRL | Qt::Key_Q, QKeySequence::Quit);
  auto* filter = new KeysFollowMenu(menu);
  for (QAction* action : {open, saveAs, print, close}) action->installEventFilter(filter);
}

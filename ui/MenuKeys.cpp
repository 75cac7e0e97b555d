// The File menu's shortcuts.
#include "ui/MenuKeys.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QShortcut>
#include <utility>
#include <vector>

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

// The menu is disabled exactly when its commands must not run. Qt 6.4 already passes over the
// keys of a disabled menu's items; this guard keeps it so on a toolkit that would not.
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

// While the menu is disabled its items' keys reach nothing at all: a key of the window's own
// for each then tells `refused` which item was asked for, so the window can say why not.
class RefusedKeys : public QObject {
 public:
  RefusedKeys(QMenu* menu, const std::vector<QAction*>& items,
              std::function<void(QAction*)> refused)
      : QObject(menu), menu_(menu), refused_(std::move(refused)) {
    QWidget* window = menu->parentWidget() != nullptr ? menu->parentWidget()->window() : nullptr;
    if (window == nullptr) return;
    for (QAction* item : items) {
      for (const QKeySequence& key : item->shortcuts()) {
        auto* shortcut = new QShortcut(key, window);
        connect(shortcut, &QShortcut::activated, this, [this, item] {
          if (item->isEnabled()) refused_(item);
        });
        shortcuts_.push_back(shortcut);
      }
    }
    menu_->installEventFilter(this);
    Follow();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == menu_ && event->type() == QEvent::EnabledChange) Follow();
    return QObject::eventFilter(watched, event);
  }

 private:
  // Only one key of a kind is live at a time: the item's while the menu is open to it.
  void Follow() {
    for (QShortcut* shortcut : shortcuts_) shortcut->setEnabled(!menu_->isEnabled());
  }

  QMenu* menu_;
  std::function<void(QAction*)> refused_;
  std::vector<QShortcut*> shortcuts_;
};

}  // namespace

void GiveMenuKeys(QMenu* menu, QAction* open, QAction* saveAs, QAction* print, QAction* close,
                  std::function<void(QAction*)> refused) {
  GiveKeys(open, Qt::CTRL | Qt::Key_O, QKeySequence::Open);
  // The command saves the log under a new name; the desktop's Save As key reaches it too.
  GiveKeys(saveAs, Qt::CTRL | Qt::Key_S, QKeySequence::SaveAs);
  GiveKeys(print, Qt::CTRL | Qt::Key_P, QKeySequence::Print);
  GiveKeys(close, Qt::CTRL | Qt::Key_Q, QKeySequence::Quit);
  auto* filter = new KeysFollowMenu(menu);
  for (QAction* action : {open, saveAs, print, close}) action->installEventFilter(filter);
  if (refused) new RefusedKeys(menu, {open, saveAs, print, close}, std::move(refused));
}

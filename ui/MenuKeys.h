// The keyboard shortcuts of the File menu's commands, shown beside their captions.
#pragma once

#include <functional>

class QAction;
class QMenu;

// Ctrl+O open, Ctrl+S save as, Ctrl+P print, Ctrl+Q close, with the desktop's own standard
// keys for those commands kept beside them. A key does what its item does, and nothing
// while the item or its whole `menu` is disabled (the File menu is, while a cycle may run):
// `refused` is then told which item the key was for, so the window can say why.
void GiveMenuKeys(QMenu* menu, QAction* open, QAction* saveAs, QAction* print, QAction* close,
                  std::function<void(QAction*)> refused = {});

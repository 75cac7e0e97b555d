// Following a widget's palette changes.
#include "ui/PaletteFollower.h"

#include <QEvent>
#include <QWidget>

PaletteFollower::PaletteFollower(QWidget* widget, std::function<void()> changed)
    : QObject(widget), changed_(std::move(changed)) {
  widget->installEventFilter(this);
}

bool PaletteFollower::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange) && !running_) {
    // Setting a palette delivers its change event before the setter returns, so a step that does
    // so re-enters this filter; without the flag it would call itself endlessly.
    running_ = true;
    changed_();
    running_ = false;
  }
  return QObject::eventFilter(watched, event);
}

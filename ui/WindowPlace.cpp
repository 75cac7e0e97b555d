// The window's place and size across starts.
#include "ui/WindowPlace.h"

#include <QSettings>
#include <QWidget>

namespace {

QSettings WindowSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("templogger"),
                   QStringLiteral("window"));
}

const QString kGeometry = QStringLiteral("geometry");

}  // namespace

void RememberWindowPlace(const QWidget& window) {
  QSettings settings = WindowSettings();
  settings.setValue(kGeometry, window.saveGeometry());
}

bool RestoreWindowPlace(QWidget& window) {
  const QByteArray kept = WindowSettings().value(kGeometry).toByteArray();
  // Qt moves a place that lies off every screen now (a monitor unplugged) back onto one.
  return !kept.isEmpty() && window.restoreGeometry(kept);
}

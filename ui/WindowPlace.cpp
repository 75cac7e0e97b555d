// The window's place and size across starts.
#include "ui/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include "core/ConfigFile.h"

namespace {

const ConfigFile& WindowFile() {
  static const ConfigFile file("window");
  return file;
}

const QString kGeometry = QStringLiteral("geometry");

// The window's frame: the window manager's title bar and borders round it. Before the window
// manager has framed the window, room for a title bar at least.
QMargins FrameOf(const QWidget& window) {
  const QRect outer = window.frameGeometry();
  const QRect inner = window.geometry();
  QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                 outer.right() - inner.right(), outer.bottom() - inner.bottom());
  if (frame.isNull() && !(window.windowFlags() & Qt::FramelessWindowHint)) {
    frame.setTop(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
  }
  return frame;
}

const QScreen* ScreenOf(const QWidget& window) {
  const QScreen* screen = QGuiApplication::screenAt(window.frameGeometry().center());
  return screen ? screen : window.screen();
}

}  // namespace

void RememberWindowPlace(const QWidget& window) {
  if (const ConfigTrouble trouble = WindowFile().Save({{kGeometry, window.saveGeometry()}})) {
    TellOnce(trouble, "the window's place is not kept for the next start");
  }
}

bool RestoreWindowPlace(QWidget& window) {
  ConfigTrouble trouble;
  const QByteArray kept = WindowFile().Load(trouble).value(kGeometry).toByteArray();
  if (trouble) TellOnce(trouble, "it is left alone and the window opens at its default place");
  // Qt moves a place that lies off every screen now (a monitor unplugged) back onto one.
  return !kept.isEmpty() && window.restoreGeometry(kept);
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect outer(window.pos(), window.size().grownBy(FrameOf(window)));
  outer.moveCenter(screen->availableGeometry().center());
  window.move(outer.topLeft());
}

void KeepOnScreen(QWidget& window) {
  const QScreen* screen = ScreenOf(window);
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const QMargins frame = FrameOf(window);
  const QSize size =
      window.size().boundedTo(room.size().shrunkBy(frame)).expandedTo(window.minimumSize());
  if (size != window.size()) window.resize(size);
  QRect outer(window.pos(), size.grownBy(frame));
  if (outer.right() > room.right()) outer.moveRight(room.right());
  if (outer.bottom() > room.bottom()) outer.moveBottom(room.bottom());
  // Last, so that a window still larger than the screen keeps its title bar and menu on it.
  if (outer.left() < room.left()) outer.moveLeft(room.left());
  if (outer.top() < room.top()) outer.moveTop(room.top());
  if (outer.topLeft() != window.pos()) window.move(outer.topLeft());
}

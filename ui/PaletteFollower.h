// Runs a step whenever the palette of a widget changes, the application's palette included, so
// colours chosen for one palette are chosen again for the next.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

class PaletteFollower : public QObject {
 public:
  // Owned by `widget`. The step may set the widget's own palette: the change that makes is
  // not followed again.
  PaletteFollower(QWidget* widget, std::function<void()> changed);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void()> changed_;
  bool running_ = false;
};

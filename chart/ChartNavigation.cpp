// Zoom and pan on the chart, from the mouse and the keys.
#include "chart/ChartNavigation.h"

#include <qcustomplot.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRubberBand>
#include <QTextEdit>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "chart/TemperatureChart.h"

namespace {

// How far in and out an axis may be zoomed: a second to three centuries of time, a hundredth
// of a degree to a million. Beyond them the labels say nothing or the arithmetic fails.
constexpr double kShortestTime = 1.0;
constexpr double kLongestTime = 1e10;
constexpr double kSmallestValueSpan = 0.01;
constexpr double kLargestValueSpan = 1e6;

// A box smaller than this, in pixels, is a slip of the hand, not a box.
constexpr int kSmallestBox = 4;

// A field that takes typing keeps its keys, wherever the mouse is.
bool TakesTyping(const QWidget* widget) {
  if (widget == nullptr) return false;
  if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
      qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)) {
    return true;
  }
  const auto* combo = qobject_cast<const QComboBox*>(widget);
  return combo != nullptr && combo->isEditable();
}

// Passes the keys typed elsewhere in the chart's window to the chart while the mouse rests
// over it. A separate object, so the chart's own events are not seen twice.
class KeysOverChart : public QObject {
 public:
  KeysOverChart(QWidget* plot, QObject* parent) : QObject(parent), plot_(plot) {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || watched == plot_) return false;
    auto* focus = QApplication::focusWidget();
    if (watched != focus || focus == nullptr || focus == plot_ || TakesTyping(focus)) {
      return false;
    }
    if (!plot_->underMouse() || focus->window() != plot_->window() ||
        QApplication::activePopupWidget() != nullptr ||
        QApplication::activeModalWidget() != nullptr) {
      return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                   static_cast<quint16>(key->count()));
    // Taken by the chart's commands, or ignored by the plot as a widget ignores a key.
    QCoreApplication::sendEvent(plot_, &copy);
    return copy.isAccepted();
  }

 private:
  QWidget* plot_;
};

}  // namespace

ChartNavigation::ChartNavigation(TemperatureChart& chart)
    : QObject(chart.Plot()), chart_(chart), hint_(new QLabel(chart.Plot())) {
  QCustomPlot* plot = chart_.Plot();
  // A click gives the chart the keys; it stays out of the window's tab order.
  plot->setFocusPolicy(Qt::ClickFocus);
  plot->installEventFilter(this);
  new KeysOverChart(plot, this);

  hint_->setBackgroundRole(QPalette::ToolTipBase);
  hint_->setForegroundRole(QPalette::ToolTipText);
  hint_->setAutoFillBackground(true);
  hint_->setMargin(3);
  hint_->hide();
  chart_.OnViewOwnerChanged([this] { ShowHint(); });
  connect(plot, &QCustomPlot::afterLayout, this, [this] { PlaceHint(); });
}

ChartNavigation::~ChartNavigation() = default;

bool ChartNavigation::eventFilter(QObject* watched, QEvent* event) {
  // The type first: while the window is taken down the chart may have gone before its plot.
  switch (event->type()) {
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
      return watched == parent() && OnPlotEvent(event);
    default:
      return false;
  }
}

bool ChartNavigation::OnPlotEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Wheel:
      return OnWheel(static_cast<QWheelEvent*>(event));
    case QEvent::MouseButtonPress:
      return OnPress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
      return OnMove(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
      return OnRelease(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) chart_.GiveViewBack();
      // Not taken: the read-out learns of the double-click too.
      return false;
    case QEvent::KeyPress:
      return OnKey(static_cast<QKeyEvent*>(event));
    default:
      return false;
  }
}

bool ChartNavigation::OnWheel(QWheelEvent* event) {
  QCustomPlot* plot = chart_.Plot();
  // A notch is 120; a touchpad sends a share of one.
  const double notches = event->angleDelta().y() / 120.0;
  const double sideways = event->angleDelta().x() / 120.0;
  const QPointF at = event->position();
  if (notches != 0.0) {
    const double factor = std::pow(kZoomStep, notches);
    if (event->modifiers() & Qt::ControlModifier) {
      Zoom(plot->yAxis, factor, plot->yAxis->pixelToCoord(at.y()));
    } else {
      Zoom(plot->xAxis, factor, plot->xAxis->pixelToCoord(at.x()));
    }
  }
  // A tilted wheel or a sideways swipe moves along the time axis.
  if (sideways != 0.0) Pan(plot->xAxis, -sideways * kPanStep);
  Moved();
  event->accept();
  return true;
}

bool ChartNavigation::OnPress(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return false;
  if (!chart_.Plot()->axisRect()->rect().contains(event->position().toPoint())) return false;
  pressedAt_ = lastAt_ = event->position().toPoint();
  drag_ = (event->modifiers() & Qt::ShiftModifier) ? Drag::Boxing : Drag::Pending;
  if (drag_ == Drag::Boxing) {
    if (band_ == nullptr) band_ = new QRubberBand(QRubberBand::Rectangle, chart_.Plot());
    band_->setGeometry(QRect(pressedAt_, QSize()));
    band_->show();
    return true;
  }
  // Not taken: a press that moves no further is a click, which the read-out measures with.
  return false;
}

bool ChartNavigation::OnMove(QMouseEvent* event) {
  if (drag_ == Drag::None || !(event->buttons() & Qt::LeftButton)) return false;
  const QPoint at = event->position().toPoint();
  if (drag_ == Drag::Boxing) {
    band_->setGeometry(QRect(pressedAt_, at).normalized());
    return true;
  }
  if (drag_ == Drag::Pending) {
    if ((at - pressedAt_).manhattanLength() < QApplication::startDragDistance()) return false;
    drag_ = Drag::Panning;
  }
  // The point under the mouse stays under it.
  QCustomPlot* plot = chart_.Plot();
  plot->xAxis->moveRange(plot->xAxis->pixelToCoord(lastAt_.x()) -
                         plot->xAxis->pixelToCoord(at.x()));
  plot->yAxis->moveRange(plot->yAxis->pixelToCoord(lastAt_.y()) -
                         plot->yAxis->pixelToCoord(at.y()));
  lastAt_ = at;
  Moved();
  return true;
}

bool ChartNavigation::OnRelease(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || drag_ == Drag::None) return false;
  const Drag drag = drag_;
  drag_ = Drag::None;
  if (drag == Drag::Boxing) {
    band_->hide();
    ZoomToBox(pressedAt_, event->position().toPoint());
    return true;
  }
  return drag == Drag::Panning;
}

bool ChartNavigation::OnKey(QKeyEvent* event) {
  QCustomPlot* plot = chart_.Plot();
  const bool valueAxis = event->modifiers() & Qt::ControlModifier;
  QCPAxis* zoomed = valueAxis ? plot->yAxis : plot->xAxis;
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      Zoom(zoomed, kZoomStep, zoomed->range().center());
      break;
    case Qt::Key_Minus:
      Zoom(zoomed, 1.0 / kZoomStep, zoomed->range().center());
      break;
    case Qt::Key_Left:
      Pan(plot->xAxis, -kPanStep);
      break;
    case Qt::Key_Right:
      Pan(plot->xAxis, kPanStep);
      break;
    case Qt::Key_Up:
      Pan(plot->yAxis, kPanStep);
      break;
    case Qt::Key_Down:
      Pan(plot->yAxis, -kPanStep);
      break;
    case Qt::Key_Home:
      chart_.GiveViewBack();
      event->accept();
      return true;
    default:
      return false;
  }
  Moved();
  event->accept();
  return true;
}

void ChartNavigation::Zoom(QCPAxis* axis, double factor, double centre) {
  const bool time = axis == chart_.Plot()->xAxis;
  const double shortest = time ? kShortestTime : kSmallestValueSpan;
  const double longest = time ? kLongestTime : kLargestValueSpan;
  const double size = axis->range().size();
  if (!(size > 0.0)) return;
  const double wanted = std::clamp(size * factor, shortest, longest);
  axis->scaleRange(wanted / size, centre);
}

void ChartNavigation::Pan(QCPAxis* axis, double share) {
  axis->moveRange(axis->range().size() * share);
}

void ChartNavigation::ZoomToBox(QPoint from, QPoint to) {
  if (std::abs(to.x() - from.x()) < kSmallestBox || std::abs(to.y() - from.y()) < kSmallestBox) {
    return;
  }
  QCustomPlot* plot = chart_.Plot();
  // Corners, not a QRect, whose right edge lies a pixel inside the corner it was given.
  const QRect inside = plot->axisRect()->rect();
  const auto clampX = [&](int x) { return std::clamp(x, inside.left(), inside.right()); };
  const auto clampY = [&](int y) { return std::clamp(y, inside.top(), inside.bottom()); };
  const QPoint a(clampX(from.x()), clampY(from.y()));
  const QPoint b(clampX(to.x()), clampY(to.y()));
  if (a.x() == b.x() || a.y() == b.y()) return;
  const auto span = [](QCPAxis* axis, int a, int b, double shortest) {
    double from = axis->pixelToCoord(a);
    double to = axis->pixelToCoord(b);
    if (from > to) std::swap(from, to);
    if (to - from < shortest) {
      const double middle = (from + to) / 2.0;
      from = middle - shortest / 2.0;
      to = middle + shortest / 2.0;
    }
    axis->setRange(from, to);
  };
  span(plot->xAxis, a.x(), b.x(), kShortestTime);
  span(plot->yAxis, a.y(), b.y(), kSmallestValueSpan);
  Moved();
}

void ChartNavigation::Moved() {
  chart_.TakeView();
  chart_.Plot()->replot(QCustomPlot::rpQueuedReplot);
}

void ChartNavigation::ShowHint() {
  if (!chart_.UserView()) {
    hint_->hide();
    return;
  }
  // Measuring moves the time axis itself; otherwise it shows every point.
  hint_->setText(chart_.BottomAutomatic()
                     ? QStringLiteral("Zoomed: double-click or Home shows all")
                     : QStringLiteral("Live view paused: double-click or Home follows live"));
  hint_->adjustSize();
  PlaceHint();
  hint_->show();
  hint_->raise();
}

void ChartNavigation::PlaceHint() {
  const QRect area = chart_.Plot()->axisRect()->rect();
  hint_->move(area.right() - hint_->width() - 4, area.top() + 4);
}

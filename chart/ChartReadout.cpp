// The hover read-out and the two-click measurement on the chart.
#include "chart/ChartReadout.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

#include "chart/ReadoutText.h"

namespace {

const QString kLayer = QStringLiteral("readout");

QCPItemTracer* NewRing(QCustomPlot* plot, QCPItemTracer::TracerStyle style) {
  auto* ring = new QCPItemTracer(plot);
  ring->setLayer(kLayer);
  ring->setStyle(style);
  ring->setSize(9);
  ring->setPen(QPen(plot->palette().color(QPalette::WindowText), 1.5));
  ring->position->setType(QCPItemPosition::ptPlotCoords);
  ring->setVisible(false);
  return ring;
}

QCPItemText* NewLabel(QCustomPlot* plot) {
  auto* label = new QCPItemText(plot);
  label->setLayer(kLayer);
  label->setPadding(QMargins(4, 2, 4, 2));
  label->setColor(plot->palette().color(QPalette::ToolTipText));
  label->setBrush(plot->palette().color(QPalette::ToolTipBase));
  label->setPen(QPen(plot->palette().color(QPalette::Mid)));
  label->setTextAlignment(Qt::AlignLeft);
  label->setVisible(false);
  return label;
}

}  // namespace

ChartReadout::ChartReadout(TemperatureChart& chart) : QObject(chart.Plot()), chart_(chart) {
  QCustomPlot* plot = chart_.Plot();
  plot->addLayer(kLayer, plot->layer(QStringLiteral("main")), QCustomPlot::limAbove);
  layer_ = plot->layer(kLayer);
  // Its own paint buffer: moving the ring repaints it alone, not the line under it.
  layer_->setMode(QCPLayer::lmBuffered);

  hoverRing_ = NewRing(plot, QCPItemTracer::tsCircle);
  hoverLabel_ = NewLabel(plot);
  hoverLabel_->position->setParentAnchor(hoverRing_->position);
  for (auto*& mark : marks_) mark = NewRing(plot, QCPItemTracer::tsSquare);
  between_ = new QCPItemLine(plot);
  between_->setLayer(kLayer);
  between_->setPen(QPen(plot->palette().color(QPalette::WindowText), 1, Qt::DashLine));
  between_->start->setParentAnchor(marks_[0]->position);
  between_->end->setParentAnchor(marks_[1]->position);
  between_->setVisible(false);
  deltaLabel_ = NewLabel(plot);
  deltaLabel_->position->setType(QCPItemPosition::ptAxisRectRatio);
  deltaLabel_->position->setCoords(0.01, 0.01);
  deltaLabel_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);

  plot->setMouseTracking(true);
  plot->installEventFilter(this);
  chart_.OnCleared([this] { Forget(); });
}

ChartReadout::~ChartReadout() = default;

bool ChartReadout::eventFilter(QObject* watched, QEvent* event) {
  // The type first: while the window is taken down the chart may have gone before its plot.
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::Leave && type != QEvent::MouseButtonPress &&
      type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick &&
      type != QEvent::KeyPress) {
    return false;
  }
  if (watched != parent()) return false;
  switch (type) {
    case QEvent::MouseMove:
      Hover(static_cast<QMouseEvent*>(event)->position().toPoint());
      break;
    case QEvent::Leave:
      Unhover();
      break;
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      pressedAt_.reset();
      if (mouse->button() == Qt::LeftButton && !(mouse->modifiers() & Qt::ShiftModifier)) {
        pressedAt_ = mouse->position().toPoint();
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      // A press that moved is a drag, not a click.
      if (pressedAt_ && mouse->button() == Qt::LeftButton &&
          (at - *pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
        Click(at);
      }
      pressedAt_.reset();
      break;
    }
    case QEvent::MouseButtonDblClick:
      // The double-click's first click placed a mark it did not mean.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) UndoClick();
      pressedAt_.reset();
      break;
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && first_) {
        first_.reset();
        second_.reset();
        ShowMarks();
        return true;
      }
      break;
    default:
      break;
  }
  return false;
}

std::optional<ChartPoint> ChartReadout::PointAt(const QPoint& at) const {
  QCustomPlot* plot = chart_.Plot();
  if (!chart_.SeriesVisible() || !plot->axisRect()->rect().contains(at)) return std::nullopt;
  const std::optional<ChartPoint> point =
      chart_.NearestPoint(DateTimeFromKey(plot->xAxis->pixelToCoord(at.x())));
  if (!point || !plot->xAxis->range().contains(KeyFromDateTime(point->x))) return std::nullopt;
  return point;
}

void ChartReadout::Hover(const QPoint& at) {
  hovered_ = PointAt(at);
  if (!hovered_) {
    Unhover();
    return;
  }
  QCustomPlot* plot = chart_.Plot();
  Place(hoverRing_, *hovered_, plot->yAxis->pixelToCoord(at.y()));
  hoverLabel_->setText(PointReadout(*hovered_, chart_.DayZero()));
  // The label on the side of the ring with more room, so it stays inside the chart.
  const QRect area = plot->axisRect()->rect();
  const QPointF ring = hoverRing_->position->pixelPosition();
  const bool left = ring.x() > area.center().x();
  const bool below = ring.y() < area.center().y();
  hoverLabel_->setPositionAlignment((left ? Qt::AlignRight : Qt::AlignLeft) |
                                    (below ? Qt::AlignTop : Qt::AlignBottom));
  hoverLabel_->position->setCoords(left ? -8 : 8, below ? 8 : -8);
  hoverRing_->setVisible(true);
  hoverLabel_->setVisible(true);
  layer_->replot();
}

void ChartReadout::Unhover() {
  hovered_.reset();
  if (!hoverRing_->visible()) return;
  hoverRing_->setVisible(false);
  hoverLabel_->setVisible(false);
  layer_->replot();
}

void ChartReadout::Click(const QPoint& at) {
  const std::optional<ChartPoint> point = PointAt(at);
  if (!point) return;
  firstBefore_ = first_;
  secondBefore_ = second_;
  if (!first_ || second_) {
    first_ = point;
    second_.reset();
  } else {
    second_ = point;
  }
  ShowMarks();
}

void ChartReadout::UndoClick() {
  first_ = firstBefore_;
  second_ = secondBefore_;
  ShowMarks();
}

void ChartReadout::Forget() {
  hovered_.reset();
  first_.reset();
  second_.reset();
  firstBefore_.reset();
  secondBefore_.reset();
  hoverRing_->setVisible(false);
  hoverLabel_->setVisible(false);
  ShowMarks();
}

void ChartReadout::Place(QCPItemTracer* tracer, const ChartPoint& point, double valueIfNone) {
  // A point that is no temperature has no height: it is marked where the mouse is.
  tracer->position->setCoords(KeyFromDateTime(point.x),
                              std::isfinite(point.y) ? point.y : valueIfNone);
}

void ChartReadout::ShowMarks() {
  const double middle = chart_.Plot()->yAxis->range().center();
  marks_[0]->setVisible(first_.has_value());
  if (first_) Place(marks_[0], *first_, middle);
  marks_[1]->setVisible(second_.has_value());
  if (second_) Place(marks_[1], *second_, middle);
  between_->setVisible(second_.has_value());
  deltaLabel_->setVisible(second_.has_value());
  if (second_) deltaLabel_->setText(DeltaText());
  layer_->replot();
}

QString ChartReadout::HoverText() const { return hovered_ ? hoverLabel_->text() : QString(); }

QString ChartReadout::DeltaText() const {
  return first_ && second_ ? DeltaReadout(*first_, *second_) : QString();
}

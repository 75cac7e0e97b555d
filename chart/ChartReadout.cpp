// The hover read-out and the two-point measurement on the chart.
#include "chart/ChartReadout.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

#include "chart/ReadoutText.h"
#include "chart/ScreenOnly.h"

namespace {

// Turns mouse and key events on the plot into a hover ring with its label and up to two marks with
// the difference between them. eventFilter keeps the last mouse position and the pending press,
// and hands over to Hover or Click, which both ask PointAt for the point. The measurement's state
// is first_, second_ and armedClicks_; after changing them a method calls ShowMarks, which brings
// the items and the hint in step and repaints. A change of either axis's range comes back through
// FollowView.
const QString kLayer = QStringLiteral("readout");
const QString kMeasureLayer = QStringLiteral("measure");

QCPItemTracer* NewRing(QCustomPlot* plot, QCPItemTracer::TracerStyle style, const QString& layer) {
  auto* ring = new QCPItemTracer(plot);
  ring->setLayer(layer);
  ring->setStyle(style);
  ring->setSize(9);
  // The palette is read once, here, so the plot must have its final palette before the read-out is
  // made.
  ring->setPen(QPen(plot->palette().color(QPalette::WindowText), 1.5));
  // Held in axis coordinates, so a ring stays on its date and value when the view moves.
  ring->position->setType(QCPItemPosition::ptPlotCoords);
  ring->setVisible(false);
  return ring;
}

QCPItemText* NewLabel(QCustomPlot* plot, const QString& layer) {
  auto* label = new QCPItemText(plot);
  label->setLayer(layer);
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
  // Above everything the data draws, below the axes: the hover over the measurement.
  plot->addLayer(kMeasureLayer, plot->layer(QStringLiteral("main")), QCustomPlot::limAbove);
  // Placed relative to the measurement's layer, which must therefore exist already.
  plot->addLayer(kLayer, plot->layer(kMeasureLayer), QCustomPlot::limAbove);
  layer_ = plot->layer(kLayer);
  measureLayer_ = plot->layer(kMeasureLayer);
  // Their own paint buffers: moving the ring repaints them alone, not the line under them.
  layer_->setMode(QCPLayer::lmBuffered);
  measureLayer_->setMode(QCPLayer::lmBuffered);
  SetScreenOnly(layer_, true);
  SetScreenOnly(measureLayer_, true);

  hoverRing_ = NewRing(plot, QCPItemTracer::tsCircle, kLayer);
  hoverLabel_ = NewLabel(plot, kLayer);
  // The label's coordinates are now pixels from the ring, which is what the offsets in Hover count
  // on.
  hoverLabel_->position->setParentAnchor(hoverRing_->position);
  for (auto*& mark : marks_) mark = NewRing(plot, QCPItemTracer::tsSquare, kMeasureLayer);
  between_ = new QCPItemLine(plot);
  between_->setLayer(kMeasureLayer);
  between_->setPen(QPen(plot->palette().color(QPalette::WindowText), 1, Qt::DashLine));
  // Anchored to the marks, the line follows them without being placed itself; ShowMarks just shows
  // or hides it.
  between_->start->setParentAnchor(marks_[0]->position);
  between_->end->setParentAnchor(marks_[1]->position);
  between_->setVisible(false);
  deltaLabel_ = NewLabel(plot, kMeasureLayer);
  deltaLabel_->position->setType(QCPItemPosition::ptAxisRectRatio);
  // Shares of the axis rectangle, 1% in from the left and the top, so zooming does not move the
  // text.
  deltaLabel_->position->setCoords(0.01, 0.01);
  deltaLabel_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
  hint_ = NewLabel(plot, kLayer);
  hint_->position->setType(QCPItemPosition::ptAxisRectRatio);
  hint_->position->setCoords(0.01, 0.99);
  hint_->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);

  plot->setMouseTracking(true);
  plot->installEventFilter(this);
  chart_.OnCleared([this] { Forget(); });
  // Home, the keys, the wheel and a new reading all move the view: the read-out goes along.
  connect(plot->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          [this] { FollowView(); });
  connect(plot->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          [this] { FollowView(); });
}

ChartReadout::~ChartReadout() = default;

// Watches without taking: events go on to the plot and other filters, except an Escape that had
// something to clear.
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
      mouseAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
      Hover(*mouseAt_);
      break;
    case QEvent::Leave:
      mouseAt_.reset();
      Unhover();
      break;
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // A press with another button or with Shift leaves this empty, so its release does not count
      // as a click.
      pressedAt_.reset();
      if (mouse->button() == Qt::LeftButton && !(mouse->modifiers() & Qt::ShiftModifier)) {
        pressedAt_ = mouse->position().toPoint();
        // Decided at the press: letting go of Ctrl before the button still measures.
        pressMeasures_ = (mouse->modifiers() & Qt::ControlModifier) || armedClicks_ > 0;
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      // A press that moved is a drag, not a click.
      if (pressedAt_ && mouse->button() == Qt::LeftButton &&
          (at - *pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
        // A plain click gives the chart the keys and nothing more.
        lastClickMeasured_ = pressMeasures_;
        if (pressMeasures_) Click(at);
      }
      pressedAt_.reset();
      break;
    }
    case QEvent::MouseButtonDblClick:
      // The double-click's first click placed a mark it did not mean.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && lastClickMeasured_) {
        UndoClick();
      }
      // The release that ends the double-click then finds no press and places no second mark.
      pressedAt_.reset();
      break;
    case QEvent::KeyPress:
      // With no mark and no armed click, Escape is left for others to handle.
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && (first_ || armedClicks_)) {
        first_.reset();
        second_.reset();
        armedClicks_ = 0;
        ShowMarks();
        return true;
      }
      break;
    default:
      break;
  }
  return false;
}

// Each line drawn offers its point nearest in time, and the squared pixel distance decides. A
// shown point 3 px across and 40 px up gives 1609, a compared one 5 across and 10 up gives 125, so
// the compared one wins. On a tie the shown line, tried first, stays.
std::optional<ChartPoint> ChartReadout::PointAt(const QPoint& at) const {
  QCustomPlot* plot = chart_.Plot();
  if (!plot->axisRect()->rect().contains(at)) return std::nullopt;
  const DateTime x = DateTimeFromKey(plot->xAxis->pixelToCoord(at.x()));
  // Of the lines drawn, the one whose point nearest in time lies nearest the mouse.
  std::optional<ChartPoint> nearest;
  double nearestDistance = 0.0;
  for (const ChartLine line : {ChartLine::Shown, ChartLine::Compared}) {
    if (line == ChartLine::Shown ? !chart_.SeriesVisible() : chart_.Comparison() == nullptr) {
      continue;
    }
    const std::optional<ChartPoint> point = chart_.NearestPoint(x, line);
    // The nearest point in time may lie outside the visible range, where a ring could not be seen.
    if (!point || !plot->xAxis->range().contains(KeyFromDateTime(point->x))) continue;
    const double dx = plot->xAxis->coordToPixel(KeyFromDateTime(point->x)) - at.x();
    // A point that is no temperature is as near as its time: it is marked at the mouse.
    const double dy = std::isfinite(point->y) ? plot->yAxis->coordToPixel(point->y) - at.y() : 0.0;
    const double distance = dx * dx + dy * dy;
    if (!nearest || distance < nearestDistance) {
      nearest = point;
      nearestDistance = distance;
    }
  }
  return nearest;
}

// Also called by FollowView with the remembered position, so it relies on nothing from a mouse
// event.
void ChartReadout::Hover(const QPoint& at) {
  hovered_ = PointAt(at);
  if (!hovered_) {
    Unhover();
    return;
  }
  QCustomPlot* plot = chart_.Plot();
  Place(hoverRing_, *hovered_, plot->yAxis->pixelToCoord(at.y()));
  hoverLabel_->setText(PointReadout(*hovered_, hovered_->dateOffset, LogNameOf(*hovered_)));
  // The label on the side of the ring with more room, so it stays inside the chart.
  const QRect area = plot->axisRect()->rect();
  // Read after Place, since the side of the label depends on where the ring now is.
  const QPointF ring = hoverRing_->position->pixelPosition();
  // In an area from x = 60 to 660 the middle is 360: a ring at 500 gets its label on the left, the
  // label's right edge 8 px from the ring's centre. Pixel y grows downwards, so a ring in the
  // upper half gets its label below.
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
  // Spares a repaint for each mouse move away from any point.
  if (!hoverRing_->visible()) return;
  hoverRing_->setVisible(false);
  hoverLabel_->setVisible(false);
  layer_->replot();
}

// Does nothing unless a point is shown, so a view moving under the mouse does not start a read-out
// by itself.
void ChartReadout::FollowView() {
  if (!hovered_) return;
  if (mouseAt_) {
    Hover(*mouseAt_);
  } else {
    Unhover();
  }
}

void ChartReadout::StartMeasuring() {
  first_.reset();
  second_.reset();
  armedClicks_ = 2;
  ShowMarks();
}

// False is the state the constructor sets up. Takes effect at the next print or export; the screen
// needs no repaint.
void ChartReadout::KeepMeasurementInOutput(bool keep) {
  keptInOutput_ = keep;
  SetScreenOnly(measureLayer_, !keep);
}

// A click that finds no point returns before anything is saved or counted, so it uses up no armed
// click. After StartMeasuring, clicks on A and B give first A with one click left, then second B
// with none; a Ctrl+click on C then starts afresh with C as first.
void ChartReadout::Click(const QPoint& at) {
  const std::optional<ChartPoint> point = PointAt(at);
  if (!point) return;
  firstBefore_ = first_;
  secondBefore_ = second_;
  armedBefore_ = armedClicks_;
  if (armedClicks_ > 0) --armedClicks_;
  if (!first_ || second_) {
    first_ = point;
    second_.reset();
  } else {
    second_ = point;
  }
  ShowMarks();
}

// Goes back to what the last click that found a point had saved. The armed count returns too, from
// 1 to 2 say, so a double-click does not use up part of a measurement.
void ChartReadout::UndoClick() {
  first_ = firstBefore_;
  second_ = secondBefore_;
  armedClicks_ = armedBefore_;
  ShowMarks();
}

// The saved marks go as well, or a later UndoClick could bring back points of the old series.
void ChartReadout::Forget() {
  hovered_.reset();
  first_.reset();
  second_.reset();
  firstBefore_.reset();
  secondBefore_.reset();
  armedClicks_ = 0;
  hoverRing_->setVisible(false);
  hoverLabel_->setVisible(false);
  // Repaints both layers, so the hover items hidden above need no repaint of their own.
  ShowMarks();
}

void ChartReadout::Place(QCPItemTracer* tracer, const ChartPoint& point, double valueIfNone) {
  // A point that is no temperature has no height: it is marked where the mouse is.
  tracer->position->setCoords(KeyFromDateTime(point.x),
                              std::isfinite(point.y) ? point.y : valueIfNone);
}

void ChartReadout::ShowMarks() {
  // Height for a mark whose point is no temperature: the middle of the value axis as it stands at
  // this call.
  const double middle = chart_.Plot()->yAxis->range().center();
  marks_[0]->setVisible(first_.has_value());
  if (first_) Place(marks_[0], *first_, middle);
  marks_[1]->setVisible(second_.has_value());
  if (second_) Place(marks_[1], *second_, middle);
  between_->setVisible(second_.has_value());
  deltaLabel_->setVisible(second_.has_value());
  if (second_) deltaLabel_->setText(DeltaText());
  ShowHint();
  measureLayer_->replot();
  // The hint lies on the hover's layer, so that one has to be repainted too.
  layer_->replot();
}

// With the first mark set, one armed click left says "Click", none left says "Ctrl+click". With
// both marks set the text stays empty and the hint is hidden.
void ChartReadout::ShowHint() {
  const QString click = armedClicks_ > 0 ? QStringLiteral("Click") : QStringLiteral("Ctrl+click");
  QString text;
  if (!first_ && armedClicks_ > 0) {
    text = QStringLiteral("Click the point to measure from; Esc cancels.");
  } else if (first_ && !second_) {
    text = click + QStringLiteral(" the point to measure to; Esc clears.");
  }
  hint_->setText(text);
  hint_->setVisible(!text.isEmpty());
}

void ChartReadout::NameLogs(const QString& shown, const QString& compared) {
  shownName_ = shown;
  comparedName_ = compared;
  // A label already on show takes the new name at once.
  FollowView();
}

QString ChartReadout::LogNameOf(const ChartPoint& point) const {
  // With one line there is nothing to tell apart.
  if (chart_.Comparison() == nullptr) return QString();
  return point.line == ChartLine::Compared ? comparedName_ : shownName_;
}

QString ChartReadout::HintText() const { return hint_->visible() ? hint_->text() : QString(); }

// The hidden label keeps its last text, so hovered_ decides, not the label.
QString ChartReadout::HoverText() const { return hovered_ ? hoverLabel_->text() : QString(); }

QString ChartReadout::DeltaText() const {
  return first_ && second_ ? DeltaReadout(*first_, *second_) : QString();
}

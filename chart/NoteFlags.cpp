// Notes as flags on the chart's time axis.
#include "chart/NoteFlags.h"

#include <qcustomplot.h>

#include <QMouseEvent>
#include <QToolTip>
#include <cmath>

#include "chart/ChartKeys.h"
#include "chart/ScreenOnly.h"
#include "chart/TemperatureChart.h"

namespace {

const QString kFlagLayer = QStringLiteral("notes");
const QString kTextLayer = QStringLiteral("note texts");
const QColor kPole(60, 60, 60);
const QColor kPennant(250, 185, 0);

// A pole standing on the bottom of the plot with a pennant at its top, pointing right.
class FlagItem : public QCPAbstractItem {
 public:
  explicit FlagItem(QCustomPlot* plot) : QCPAbstractItem(plot), foot(createPosition("foot")) {
    foot->setTypeX(QCPItemPosition::ptPlotCoords);
    foot->setTypeY(QCPItemPosition::ptAxisRectRatio);
    setSelectable(false);
  }

  QCPItemPosition* const foot;

  double selectTest(const QPointF& pos, bool onlySelectable, QVariant* /*details*/) const override {
    if (onlySelectable && !selectable()) return -1;
    return Shape().contains(pos) ? 0.0 : -1;
  }

  QRectF Shape() const {
    const QPointF at = foot->pixelPosition();
    return QRectF(at.x() - 2, at.y() - NoteFlags::kHeight, NoteFlags::kWidth + 4,
                  NoteFlags::kHeight);
  }

 protected:
  void draw(QCPPainter* painter) override {
    const QPointF at = foot->pixelPosition();
    const double top = at.y() - NoteFlags::kHeight;
    painter->setPen(QPen(kPole, 1.5));
    painter->drawLine(QPointF(at.x(), at.y()), QPointF(at.x(), top));
    const QPointF pennant[] = {
        {at.x(), top}, {at.x() + NoteFlags::kWidth, top + 3.5}, {at.x(), top + 7.0}};
    painter->setBrush(kPennant);
    painter->setPen(QPen(kPole, 1.0));
    painter->drawPolygon(pennant, 3);
  }
};

}  // namespace

NoteFlags::NoteFlags(TemperatureChart& chart) : QObject(chart.Plot()), chart_(chart) {
  QCustomPlot* plot = chart_.Plot();
  // Over the lines, under the read-out; the texts with them, for paper only.
  plot->addLayer(kFlagLayer, plot->layer(QStringLiteral("main")), QCustomPlot::limAbove);
  plot->addLayer(kTextLayer, plot->layer(kFlagLayer), QCustomPlot::limAbove);
  flagLayer_ = plot->layer(kFlagLayer);
  textLayer_ = plot->layer(kTextLayer);
  SetOutputOnly(textLayer_);
  // The rows of the texts follow the view, as the time between notes takes more or fewer
  // pixels.
  connect(plot, &QCustomPlot::beforeReplot, this, [this] { LayOutLabels(); });
  plot->setMouseTracking(true);
  plot->installEventFilter(this);
}

NoteFlags::~NoteFlags() = default;

void NoteFlags::Show(const std::vector<ChartNote>& notes) {
  if (notes == notes_) return;
  QCustomPlot* plot = chart_.Plot();
  for (QCPAbstractItem* flag : flags_) plot->removeItem(flag);
  for (QCPItemText* label : labels_) plot->removeItem(label);
  flags_.clear();
  labels_.clear();
  notes_ = notes;
  QFont font = plot->font();
  font.setPointSizeF(7.5);
  for (const ChartNote& note : notes_) {
    const double key = KeyFromDateTime(note.x);
    auto* flag = new FlagItem(plot);
    flag->setLayer(flagLayer_);
    flag->foot->setCoords(key, 1.0);
    flags_.push_back(flag);

    auto* label = new QCPItemText(plot);
    label->setLayer(textLayer_);
    label->setSelectable(false);
    label->setFont(font);
    label->setColor(Qt::black);
    label->setText(note.text);
    label->position->setTypeX(QCPItemPosition::ptPlotCoords);
    label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    label->position->setCoords(key, 1.0);
    label->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    labels_.push_back(label);
  }
  LayOutLabels();
  plot->replot(QCustomPlot::rpQueuedReplot);
}

void NoteFlags::LayOutLabels() {
  const QCPAxis* axis = chart_.Plot()->xAxis;
  double previous = -HUGE_VAL;
  int row = 0;
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    // Notes close together stand on rows of their own, so that their texts do not run into
    // each other; a row is a line of the small print high.
    const double pixel = axis->coordToPixel(KeyFromDateTime(notes_[i].x));
    row = pixel - previous < 160 ? (row + 1) % 4 : 0;
    previous = pixel;
    labels_[i]->setPadding(QMargins(kWidth + 3, 0, 0, kHeight - 8 + row * 11));
  }
}

QPoint NoteFlags::FlagFoot(std::size_t index) const {
  return static_cast<const FlagItem*>(flags_.at(index))->foot->pixelPosition().toPoint();
}

std::optional<ChartNote> NoteFlags::NoteAt(const QPoint& at) const {
  std::optional<ChartNote> found;
  double nearest = 0.0;
  const QRect area = chart_.Plot()->axisRect()->rect();
  for (std::size_t i = 0; i < flags_.size(); ++i) {
    const auto* flag = static_cast<const FlagItem*>(flags_[i]);
    // A flag off the time axis is not drawn, and so not there to point at.
    const double foot = flag->foot->pixelPosition().x();
    if (foot < area.left() || foot > area.right() || !flag->Shape().contains(at)) continue;
    const double distance = std::abs(flag->foot->pixelPosition().x() - at.x());
    if (!found || distance < nearest) {
      found = notes_[i];
      nearest = distance;
    }
  }
  return found;
}

bool NoteFlags::eventFilter(QObject* watched, QEvent* event) {
  // The type first: while the window is taken down the chart may have gone before its plot.
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::Leave) return false;
  if (watched != parent()) return false;
  if (type == QEvent::Leave) {
    hoverText_.clear();
  } else {
    Hover(static_cast<QMouseEvent*>(event)->position().toPoint());
  }
  return false;
}

void NoteFlags::Hover(const QPoint& at) {
  const std::optional<ChartNote> note = NoteAt(at);
  const QString text = note ? note->text : QString();
  if (text == hoverText_) return;
  hoverText_ = text;
  QWidget* plot = chart_.Plot();
  if (text.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(plot->mapToGlobal(at), text, plot);
  }
}

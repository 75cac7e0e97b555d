// The alarm's threshold lines on the chart.
#include "ui/ThresholdLines.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QLineEdit>

#include "base/IntegerText.h"
#include "ui/AlarmLevel.h"
#include "ui/ColorBox.h"

namespace {

QCPItemStraightLine* NewLine(QCustomPlot* plot, AlarmLevel level) {
  auto* line = new QCPItemStraightLine(plot);
  line->setPen(QPen(ColorFromTColor(AlarmLookOf(level).background), 1, Qt::DashLine));
  // Clicking the chart selects nothing of it.
  line->setSelectable(false);
  line->setVisible(false);
  return line;
}

// Places `line` across the whole time axis at `value`, keeping `value` when the field holds
// no whole number.
void Place(QCPItemStraightLine* line, const QLineEdit* field, int32_t& value) {
  int32_t typed = 0;
  if (TryStrToInt(field->text().toStdString(), typed)) value = typed;
  line->point1->setCoords(0.0, value);
  line->point2->setCoords(1.0, value);
}

}  // namespace

ThresholdLines::ThresholdLines(QCustomPlot* plot, QCheckBox* alarmOn, QLineEdit* high,
                               QLineEdit* low)
    : plot_(plot),
      alarmOn_(alarmOn),
      highField_(high),
      lowField_(low),
      high_(NewLine(plot, AlarmLevel::High)),
      low_(NewLine(plot, AlarmLevel::Low)) {
  Update();
  connections_ = {
      QObject::connect(alarmOn_, &QCheckBox::toggled, plot_, [this] { Update(); }),
      QObject::connect(highField_, &QLineEdit::textChanged, plot_, [this] { Update(); }),
      QObject::connect(lowField_, &QLineEdit::textChanged, plot_, [this] { Update(); })};
}

// The window's widgets outlive the chart's helpers: nothing they send may reach these lines.
ThresholdLines::~ThresholdLines() {
  for (const QMetaObject::Connection& connection : connections_) QObject::disconnect(connection);
}

void ThresholdLines::Update() {
  Place(high_, highField_, highValue_);
  Place(low_, lowField_, lowValue_);
  const bool on = alarmOn_->isChecked();
  high_->setVisible(on);
  low_->setVisible(on);
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

// The alarm's threshold lines on the chart.
#include "chart/ThresholdLines.h"

#include <qcustomplot.h>

namespace {

// Makes two hidden items that belong to the plot, which deletes them, and moves and shows or hides
// both in Show.
QCPItemStraightLine* NewLine(QCustomPlot* plot, const QColor& colour) {
  auto* line = new QCPItemStraightLine(plot);
  line->setPen(QPen(colour, 1, Qt::DashLine));
  // Clicking the chart selects nothing of it.
  line->setSelectable(false);
  line->setVisible(false);
  return line;
}

// The line runs endlessly through its two points: equal y values keep it level, and the x values
// need only differ.
void Place(QCPItemStraightLine* line, int32_t value, bool on) {
  line->point1->setCoords(0.0, value);
  line->point2->setCoords(1.0, value);
  line->setVisible(on);
}

}  // namespace

ThresholdLines::ThresholdLines(QCustomPlot* plot, const QColor& highColour, const QColor& lowColour)
    : plot_(plot), high_(NewLine(plot, highColour)), low_(NewLine(plot, lowColour)) {}

void ThresholdLines::Show(bool on, int32_t high, int32_t low) {
  Place(high_, high, on);
  Place(low_, low, on);
  // Queued, so repeated calls before the event loop runs again share one redraw.
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

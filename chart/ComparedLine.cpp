// The line of a log compared with the chart's own.
#include "chart/ComparedLine.h"

#include <qcustomplot.h>

#include <cmath>
#include <utility>

#include "chart/ChartKeys.h"
#include "chart/GappedGraph.h"

// Picks a contrasting colour and keeps a second log's points, shifted in whole seconds to where
// they are drawn. The plot owns the graph, so it must outlive the ComparedLine that removes it.
// Place moves the keys and DateOffset undoes that move when the original times are asked for.
QColor ComparedColour(const QColor& shown) {
  // Dark enough to read on the chart's white, and neither the red nor the blue of the alarm's
  // dashed threshold lines; the one farthest from the line it is compared with.
  const QColor choices[] = {QColor(0, 130, 60), QColor(130, 0, 160), QColor(200, 110, 0),
                            QColor(0, 0, 0)};
  QColor farthest = choices[0];
  int distance = -1;
  for (const QColor& choice : choices) {
    const int dr = choice.red() - shown.red();
    const int dg = choice.green() - shown.green();
    const int db = choice.blue() - shown.blue();
    const int d = dr * dr + dg * dg + db * db;
    if (d > distance) {
      distance = d;
      farthest = choice;
    }
  }
  return farthest;
}

ComparedLine::ComparedLine(QCustomPlot* plot, ChartBatch points, DateTime dayZero,
                           double gapSeconds)
    : plot_(plot), graph_(new GappedGraph(plot->xAxis, plot->yAxis)), dayZero_(dayZero) {
  points_.Add(std::move(points));
  graph_->setPen(QPen(QColor(0, 130, 60), 2, Qt::DashLine));
  graph_->setLineStyle(QCPGraph::lsLine);
  graph_->setScatterStyle(QCPScatterStyle::ssNone);
  graph_->setAdaptiveSampling(true);
  graph_->SetGapThreshold(gapSeconds);
  graph_->setData(points_.Line().Points());
}

ComparedLine::~ComparedLine() { plot_->removeGraph(graph_); }

void ComparedLine::Place(DateTime days, DateTime chartDayZero) {
  offset_ = days;
  const double shift = std::round((dayZero_ + days - chartDayZero) * 86400.0);
  if (shift == shiftSeconds_) return;
  // The keys already carry the earlier shift, so only the difference is added. With dayZero_ 45000
  // and chartDayZero 45001, days = 2 shifts by 86400; days = 3 then gives 172800 and adds another
  // 86400.
  points_.ShiftKeys(shift - shiftSeconds_);
  shiftSeconds_ = shift;
}

// In that first case 45000 - 1 = 44999: a point drawn at day 1 was taken at 45000.
DateTime ComparedLine::DateOffset() const { return dayZero_ - shiftSeconds_ / 86400.0; }

DateTime ComparedLine::FirstTaken() const {
  const QCPGraphDataContainer& points = *points_.Line().Points();
  if (points.isEmpty()) return 0.0;
  return DateTimeFromKey(points.constBegin()->key) + DateOffset();
}

DateTime ComparedLine::LastTaken() const {
  const QCPGraphDataContainer& points = *points_.Line().Points();
  // Stepping back from the end needs at least one point.
  if (points.isEmpty()) return 0.0;
  return DateTimeFromKey((points.constEnd() - 1)->key) + DateOffset();
}

void ComparedLine::SetColour(const QColor& colour) {
  // Changing a copy of the pen keeps its width and dashes.
  QPen pen = graph_->pen();
  pen.setColor(colour);
  graph_->setPen(pen);
}

// The temperature series with its gaps in time.
#include "chart/GappedGraph.h"

#include <algorithm>
#include <cmath>

#include "chart/LineGaps.h"

namespace {

// Thinned lines (QCustomPlot's sampling, the reduced copy) put points about a pixel apart
// whatever the time between them, and a gap narrower than this shows nothing anyway.
constexpr double kNarrowestGapPixels = 3.0;

}  // namespace

GappedGraph::GappedGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

void GappedGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const {
  QCPAxis* axis = keyAxis();
  if (gapThreshold_ <= 0.0 || !axis || lines.size() < 2) {
    QCPGraph::drawLinePlot(painter, lines);
    return;
  }
  const double lower = axis->range().lower;
  const double pixels =
      std::abs(axis->coordToPixel(lower + gapThreshold_) - axis->coordToPixel(lower));
  QCPGraph::drawLinePlot(painter, BreakAtGaps(lines, std::max(pixels, kNarrowestGapPixels)));
}

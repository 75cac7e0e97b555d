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
    DrawLines(painter, lines);
    return;
  }
  const double lower = axis->range().lower;
  const double pixels =
      std::abs(axis->coordToPixel(lower + gapThreshold_) - axis->coordToPixel(lower));
  DrawLines(painter, BreakAtGaps(lines, std::max(pixels, kNarrowestGapPixels)));
}

void GappedGraph::DrawLines(QCPPainter* painter, const QVector<QPointF>& lines) const {
  const QPen pen = painter->pen();
  if (pen.style() == Qt::SolidLine || pen.widthF() <= 1.0 ||
      painter->modes().testFlag(QCPPainter::pmVectorized)) {
    QCPGraph::drawLinePlot(painter, lines);
    return;
  }
  // On a raster Qt strokes a dashed pen wider than a pixel dash by dash: a long log's reduced
  // line, up and down every pixel, took a quarter of a second to draw. One pixel wide it takes
  // a fast path, so the line is drawn that way, once for each pixel of its width, each pass
  // a pixel along, with dashes as long as the wide pen's. Paper and vector files get the pen.
  QPen thin = pen;
  QVector<qreal> dashes = pen.dashPattern();
  for (qreal& dash : dashes) dash *= pen.widthF();
  thin.setWidthF(1.0);
  thin.setDashPattern(dashes);
  const int width = static_cast<int>(std::lround(pen.widthF()));
  for (int pass = 0; pass < 2 * width - 1; ++pass) {
    painter->save();
    painter->setPen(thin);
    // Across and along: a line going up and one going along both come out as wide.
    painter->translate(pass < width ? pass : 0, pass < width ? 0 : pass - width + 1);
    QCPGraph::drawLinePlot(painter, lines);
    painter->restore();
  }
}

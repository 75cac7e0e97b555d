// Shaded stretches of time on the chart.
#include "chart/ShadedSpans.h"

#include <qcustomplot.h>

#include "chart/ChartKeys.h"

namespace {

const QString kLayer = QStringLiteral("spans");

}  // namespace

ShadedSpans::ShadedSpans(QCustomPlot* plot) : plot_(plot) {
  // Over the paper, under the grid: the lines and the grid read through the shade.
  plot_->addLayer(kLayer, plot_->layer(QStringLiteral("background")), QCustomPlot::limAbove);
  layer_ = plot_->layer(kLayer);
}

void ShadedSpans::Show(const std::vector<ShadedSpan>& spans) {
  if (spans == shown_) return;
  while (shapes_.size() > spans.size()) {
    // removeItem also deletes the shape, which the plot owns, so its pointer must leave the list
    // at once.
    plot_->removeItem(shapes_.back());
    shapes_.pop_back();
  }
  while (shapes_.size() < spans.size()) {
    auto* shape = new QCPItemRect(plot_);
    shape->setLayer(layer_);
    shape->setSelectable(false);
    shape->setPen(Qt::NoPen);
    for (QCPItemPosition* corner : {shape->topLeft, shape->bottomRight}) {
      // Time is in axis keys, height a share of the axis rect, 0 at its top and 1 at its bottom:
      // the shade keeps its full height however the value axis moves.
      corner->setTypeX(QCPItemPosition::ptPlotCoords);
      corner->setTypeY(QCPItemPosition::ptAxisRectRatio);
    }
    shapes_.push_back(shape);
  }
  for (std::size_t i = 0; i < spans.size(); ++i) {
    // shown_ still holds the previous list here. A shape just made lies beyond its end, so it is
    // given its corners and colour.
    if (i < shown_.size() && spans[i] == shown_[i]) continue;
    QCPItemRect* shape = shapes_[i];
    shape->topLeft->setCoords(KeyFromDateTime(spans[i].from), 0.0);
    shape->bottomRight->setCoords(KeyFromDateTime(spans[i].to), 1.0);
    shape->setBrush(spans[i].colour);
  }
  shown_ = spans;
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

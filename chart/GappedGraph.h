// The temperature series: a QCustomPlot graph that breaks its line where the time between two
// neighbouring points is longer than its gap threshold (LineGaps), leaving its points as read.
#pragma once

#include <qcustomplot.h>

class GappedGraph : public QCPGraph {
 public:
  GappedGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);

  // Seconds; 0 or less joins every step.
  double GapThreshold() const { return gapThreshold_; }
  void SetGapThreshold(double seconds) { gapThreshold_ = seconds; }

 protected:
  void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;

 private:
  void DrawLines(QCPPainter* painter, const QVector<QPointF>& lines) const;

  double gapThreshold_ = 0.0;
};

// The chart drawn at the resolution of the screen it is on. The plot sizes its paint buffers
// for the screen it was made on; a window dragged to a screen of another scale would show the
// chart blurred, or four times the pixels it needs, until told.
#pragma once

#include <QObject>

class QCustomPlot;

class ChartSharpness : public QObject {
 public:
  // Follows `plot`'s screen from now on; owned by the plot.
  explicit ChartSharpness(QCustomPlot& plot);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCustomPlot& plot_;
};

// The chart's bytes per point, measured on a chart of its own; see PointBytes.h.
#include "tests/soak/PointBytes.h"

#include <qcustomplot.h>

#include "chart/TemperatureChart.h"
#include "tests/soak/ProcessFigures.h"

double ChartBytesPerPoint(int64_t points) {
  if (points <= 0) return 0;
  const int64_t before = ResidentBytes();
  QCustomPlot plot;
  TemperatureChart chart(&plot);
  for (int64_t i = 0; i < points; ++i) {
    // A reading every two seconds, tenths of a degree as the meter gives them.
    chart.AddPoint(46367.5 + static_cast<double>(i) * 2.0 / 86400.0,
                   20.0 + static_cast<double>(i % 50) / 10.0);
  }
  // Drawn once, as the window draws it, for whatever the line keeps to be drawn.
  plot.resize(1024, 600);
  plot.replot();
  return static_cast<double>(ResidentBytes() - before) / static_cast<double>(points);
}

// The alarm's thresholds on the chart: a thin dashed line at the high threshold and one at the
// low threshold, in the colours they are given, shown while the alarm is on and hidden while it
// is off. What the thresholds are is told them; they read no field.
#pragma once

#include <QColor>
#include <cstdint>

class QCustomPlot;
class QCPItemStraightLine;

class ThresholdLines {
 public:
  // Both lines hidden until shown.
  ThresholdLines(QCustomPlot* plot, const QColor& highColour, const QColor& lowColour);
  ThresholdLines(const ThresholdLines&) = delete;
  ThresholdLines& operator=(const ThresholdLines&) = delete;

  // Places the lines across the whole time axis at `high` and `low`, visible while `on`.
  void Show(bool on, int32_t high, int32_t low);

  QCPItemStraightLine* High() const { return high_; }
  QCPItemStraightLine* Low() const { return low_; }

 private:
  QCustomPlot* plot_;
  QCPItemStraightLine* high_;
  QCPItemStraightLine* low_;
};

// Points gathered for the temperature chart away from it, for instance while a log is read
// and the window must not change yet, already in the form the chart keeps them: the chart
// then takes their storage whole instead of copying millions of points.
#pragma once

#include <qcustomplot.h>

#include <QVector>
#include <cstddef>

#include "base/DateTime.h"

class ChartBatch {
 public:
  // Makes room for about this many points at once; room left unused costs address space only.
  void Reserve(std::size_t points);
  // A y that is not finite is no temperature: a gap in the line.
  void Add(DateTime x, double y);

  qsizetype Size() const { return points_.size(); }
  DateTime X(std::size_t index) const;
  // The median of the steps between neighbouring points, in seconds, from steps spread evenly
  // over the batch; 0 with fewer than two points.
  double MedianStep() const;

 private:
  friend class TemperatureChart;

  QVector<QCPGraphData> points_;
  bool sorted_ = true;
  bool haveValues_ = false;
  double minValue_ = 0.0;
  double maxValue_ = 0.0;
};

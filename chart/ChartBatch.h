// Points gathered for the temperature chart away from it, for instance while a log is read
// and the window must not change yet, already in the form the chart keeps them: the chart's
// point store then takes their storage whole instead of copying millions of points. A replay
// fills it as the log is read.
#pragma once

#include <qcustomplot.h>

#include <QString>
#include <QVector>
#include <cstddef>
#include <vector>

#include "base/DateTime.h"
#include "chart/ValueRange.h"
#include "files/LogReplay.h"

class ChartBatch final : public ReplaySink {
 public:
  // Makes room for about this many points at once; room left unused costs address space only.
  void Reserve(std::size_t points);
  // A y that is not finite is no temperature: a gap in the line.
  void Add(DateTime x, double y);
  // Gives the reading's text to the point added as the `index`th (from 0), when that point is
  // no temperature.
  void KeepText(std::size_t index, const QString& text);

  qsizetype Size() const { return points_.size(); }
  // The median of the steps between neighbouring points, in seconds (MedianStep); 0 with
  // fewer than two points.
  double MedianStep() const;

  // A replay's points, as it reads them.
  void Expect(std::size_t points) override { Reserve(points); }
  void Take(double x, double y) override { Add(x, y); }
  void TakeMany(const double* xs, const double* ys, std::size_t count) override;

 private:
  friend class PointStore;

  QVector<QCPGraphData> points_;
  std::vector<QString> texts_;
  bool sorted_ = true;
  ValueRange values_;
};

// Points gathered for the temperature chart.
#include "chart/ChartBatch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "chart/ChartKeys.h"

namespace {

// How many steps the median is taken from, as for a log's points elsewhere.
constexpr qsizetype kMedianSample = 4096;

}  // namespace

void ChartBatch::Reserve(std::size_t points) { points_.reserve(static_cast<qsizetype>(points)); }

void ChartBatch::Add(DateTime x, double y) {
  const double key = KeyFromDateTime(x);
  sorted_ = sorted_ && (points_.isEmpty() || !(key < points_.constLast().key));
  if (!std::isfinite(y)) {
    // QCustomPlot breaks the line at a NaN.
    points_.append(QCPGraphData(key, std::numeric_limits<double>::quiet_NaN()));
    return;
  }
  points_.append(QCPGraphData(key, y));
  minValue_ = haveValues_ ? std::min(minValue_, y) : y;
  maxValue_ = haveValues_ ? std::max(maxValue_, y) : y;
  haveValues_ = true;
}

DateTime ChartBatch::X(std::size_t index) const {
  return DateTimeFromKey(points_[static_cast<qsizetype>(index)].key);
}

double ChartBatch::MedianStep() const {
  if (points_.size() < 2) return 0.0;
  const qsizetype steps = points_.size() - 1;
  const qsizetype stride = std::max<qsizetype>(1, steps / kMedianSample);
  std::vector<double> sample;
  sample.reserve(static_cast<std::size_t>(steps / stride + 1));
  for (qsizetype i = 0; i < steps; i += stride) {
    sample.push_back(points_[i + 1].key - points_[i].key);
  }
  auto middle = sample.begin() + static_cast<std::ptrdiff_t>(sample.size() / 2);
  std::nth_element(sample.begin(), middle, sample.end());
  return *middle;
}

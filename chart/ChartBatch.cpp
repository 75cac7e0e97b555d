// Points gathered for the temperature chart.
#include "chart/ChartBatch.h"

#include <cmath>
#include <limits>

#include "chart/ChartKeys.h"
#include "chart/HugePages.h"
#include "chart/LineGaps.h"
#include "chart/PointText.h"

// Appends points singly or in blocks, turning date-times into keys and non-finite values into NaN.
// Both ways track whether the keys have stayed in order and pass the unaltered value to the value
// range. Texts for gaps are attached afterwards, by point index.
void ChartBatch::Reserve(std::size_t points) {
  points_.reserve(static_cast<qsizetype>(points));
  PreferHugePages(points_.constData(),
                  static_cast<std::size_t>(points_.capacity()) * sizeof(QCPGraphData));
}

void ChartBatch::Add(DateTime x, double y) {
  const double key = KeyFromDateTime(x);
  // Equal keys still count as in order.
  sorted_ = sorted_ && (points_.isEmpty() || !(key < points_.constLast().key));
  // QCustomPlot breaks the line at a NaN.
  points_.append(
      QCPGraphData(key, std::isfinite(y) ? y : std::numeric_limits<double>::quiet_NaN()));
  values_.Take(y);
}

void ChartBatch::TakeMany(const double* xs, const double* ys, std::size_t count) {
  const qsizetype before = points_.size();
  points_.resize(before + static_cast<qsizetype>(count));
  QCPGraphData* out = points_.data() + before;
  // Read after the resize, which may move the storage. Minus infinity lets the first point of an
  // empty batch pass.
  double last = before > 0 ? out[-1].key : -std::numeric_limits<double>::infinity();
  bool sorted = sorted_;
  for (std::size_t i = 0; i < count; ++i) {
    const double key = KeyFromDateTime(xs[i]);
    sorted = sorted && !(key < last);
    last = key;
    out[i].key = key;
    out[i].value = std::isfinite(ys[i]) ? ys[i] : std::numeric_limits<double>::quiet_NaN();
    values_.Take(ys[i]);
  }
  sorted_ = sorted;
}

void ChartBatch::KeepText(std::size_t index, const QString& text) {
  if (index >= static_cast<std::size_t>(points_.size())) return;
  double& value = points_[static_cast<qsizetype>(index)].value;
  if (!std::isnan(value)) return;
  // The gap's value is made from the index its text is about to get, so this comes before the
  // push_back.
  value = point_text::Gap(texts_.size());
  texts_.push_back(text);
}

double ChartBatch::MedianStep() const {
  return ::MedianStep(static_cast<std::size_t>(points_.size()),
                      [this](std::size_t i) { return points_[static_cast<qsizetype>(i)].key; });
}

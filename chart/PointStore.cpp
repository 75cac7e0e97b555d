// The chart's points and their texts.
#include "chart/PointStore.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

#include "chart/ChartKeys.h"
#include "chart/PointText.h"

namespace {

// Each value goes both to the line and to the running extremes, and points are read back by index:
// Between and Nearest find a span, Walk hands it out. Texts sit in texts_, which only grows until
// Clear, because the numbers inside the gap points index into it. A span holds bare indices, so
// use it before points are added or cleared.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Infinities and NaNs alike are stored as one plain NaN without a text number, which leaves the
// point open for KeepText.
void PointStore::Add(double key, double value) {
  // QCustomPlot breaks the line at a NaN.
  line_.Add(key, std::isfinite(value) ? value : kNaN);
  values_.Take(value);
}

void PointStore::Add(ChartBatch batch) {
  if (!batch.texts_.empty()) {
    if (texts_.empty()) {
      texts_ = std::move(batch.texts_);
    } else {
      // The batch numbers its texts from 0: they follow the store's own.
      const std::size_t first = texts_.size();
      // Renumbering must come before the points move into the line. With three texts stored, the
      // batch's text 0 becomes 3.
      for (QCPGraphData& point : batch.points_) {
        if (const auto text = point_text::TextOf(point.value))
          point.value = point_text::Gap(first + *text);
      }
      texts_.insert(texts_.end(), std::make_move_iterator(batch.texts_.begin()),
                    std::make_move_iterator(batch.texts_.end()));
    }
  }
  values_.Take(batch.values_);
  line_.Add(std::move(batch.points_), batch.sorted_);
}

bool PointStore::KeepText(double key, const QString& text) {
  const QCPGraphDataContainer& points = *line_.Points();
  const auto begin = points.constBegin();
  for (auto it = points.findBegin(key, false); it != points.constEnd() && it->key == key; ++it) {
    if (!std::isnan(it->value) || point_text::TextOf(it->value)) continue;
    // The number is the size before the push, so it is the index the text then lands on.
    line_.SetGapValue(it - begin, point_text::Gap(texts_.size()));
    texts_.push_back(text);
    return true;
  }
  return false;
}

void PointStore::Clear() {
  line_.Clear();
  texts_.clear();
  values_ = ValueRange();
}

PointStore::Span PointStore::Between(double lower, double upper) const {
  const QCPGraphDataContainer& points = *line_.Points();
  const auto begin = points.constBegin();
  const qsizetype from = points.findBegin(lower, false) - begin;
  const qsizetype to = points.findEnd(upper, false) - begin;
  // Reversed bounds would put the end before the start; the span is then empty.
  return {from, std::max(from, to)};
}

PointStore::Span PointStore::Nearest(double key) const {
  const QCPGraphDataContainer& points = *line_.Points();
  if (points.isEmpty()) return {};
  const auto begin = points.constBegin();
  auto after = points.findBegin(key, false);
  if (after == points.constEnd()) {
    // Past the last key, the last point is the nearest. Otherwise a tie goes back: for key 13
    // between 10 and 16, 3 <= 3 picks 10.
    --after;
  } else if (after != begin && key - (after - 1)->key <= after->key - key) {
    --after;
  }
  const qsizetype at = after - begin;
  return {at, at + 1};
}

void PointStore::Walk(Span span, const Take& take) const {
  const QString none;
  const auto begin = line_.Points()->constBegin();
  for (qsizetype at = span.from; at < span.to; ++at) {
    const QCPGraphData& point = *(begin + at);
    if (!std::isnan(point.value)) {
      take(DateTimeFromKey(point.key), point.value, none);
      continue;
    }
    const auto text = point_text::TextOf(point.value);
    take(DateTimeFromKey(point.key), kNaN, text ? texts_[*text] : none);
  }
}

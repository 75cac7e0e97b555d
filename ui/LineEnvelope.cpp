// The reduced copy of the temperature line.
#include "ui/LineEnvelope.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

bool SamePoint(const QCPGraphData& a, const QCPGraphData& b) {
  return a.key == b.key && a.value == b.value;
}

qint64 SliceIndex(double key, double sliceWidth) {
  return static_cast<qint64>(std::floor(key / sliceWidth));
}

}  // namespace

LineEnvelope::LineEnvelope()
    : points_(QSharedPointer<QCPGraphDataContainer>::create()),
      reduced_(QSharedPointer<QCPGraphDataContainer>::create()) {}

void LineEnvelope::Add(double key, double value) {
  const QCPGraphData point(key, value);
  const bool appends = points_->isEmpty() || key >= (points_->constEnd() - 1)->key;
  points_->add(point);
  if (sliceWidth_ == 0.0) return;
  if (appends && std::isfinite(key)) {
    Extend(point);
  } else {
    sliceWidth_ = 0.0;
  }
}

void LineEnvelope::Add(QVector<QCPGraphData> batch, bool sorted) {
  points_->add(batch, sorted);
  sliceWidth_ = 0.0;
}

void LineEnvelope::Clear() {
  points_->clear();
  reduced_->clear();
  slices_.clear();
  sliceWidth_ = 0.0;
}

QSharedPointer<QCPGraphDataContainer> LineEnvelope::ForWidth(double width) {
  if (points_->size() <= kDirectLimit || !(width > 0.0) || !std::isfinite(width)) return points_;
  const double sliceWidth = std::exp2(std::ceil(std::log2(width / kSlicesPerAxis)));
  if (sliceWidth != sliceWidth_) Rebuild(sliceWidth);
  return reduced_;
}

void LineEnvelope::Rebuild(double sliceWidth) {
  sliceWidth_ = sliceWidth;
  slices_.clear();
  for (auto it = points_->constBegin(); it != points_->constEnd(); ++it) {
    if (!std::isfinite(it->key)) continue;
    const qint64 index = SliceIndex(it->key, sliceWidth_);
    if (slices_.empty() || slices_.back().index != index) {
      slices_.push_back({index, *it, *it, *it, *it});
    } else {
      Take(slices_.back(), *it);
    }
  }
  QVector<QCPGraphData> reduced;
  reduced.reserve(static_cast<qsizetype>(slices_.size()) * 4);
  for (const Slice& slice : slices_) AppendSlice(slice, reduced);
  reduced_->set(reduced, true);
}

// Takes in a point that lies at or after every point taken so far.
void LineEnvelope::Extend(const QCPGraphData& point) {
  const qint64 index = SliceIndex(point.key, sliceWidth_);
  QVector<QCPGraphData> shown;
  if (slices_.empty() || slices_.back().index != index) {
    slices_.push_back({index, point, point, point, point});
  } else {
    Take(slices_.back(), point);
    // The slice's points are the last ones of the copy: replace them.
    reduced_->remove(slices_.back().first.key, std::numeric_limits<double>::infinity());
  }
  AppendSlice(slices_.back(), shown);
  reduced_->add(shown, true);
}

void LineEnvelope::Take(Slice& slice, const QCPGraphData& point) {
  if (point.value < slice.low.value) slice.low = point;
  if (point.value > slice.high.value) slice.high = point;
  slice.last = point;
}

void LineEnvelope::AppendSlice(const Slice& slice, QVector<QCPGraphData>& out) {
  const QCPGraphData* middle[2] = {&slice.low, &slice.high};
  if (slice.high.key < slice.low.key) std::swap(middle[0], middle[1]);
  out.append(slice.first);
  for (const QCPGraphData* p : middle) {
    if (!SamePoint(*p, slice.first) && !SamePoint(*p, slice.last)) out.append(*p);
  }
  if (!SamePoint(slice.last, slice.first)) out.append(slice.last);
}

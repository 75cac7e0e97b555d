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

// Infinite values count as gaps too, not only NaN.
bool IsGap(const QCPGraphData& point) { return !std::isfinite(point.value); }

// Floor keeps slices equally wide below zero: at width 1, key -0.5 falls in slice -1 and 0.5 in
// slice 0. The key must be finite for the cast.
qint64 SliceIndex(double key, double sliceWidth) {
  return static_cast<qint64>(std::floor(key / sliceWidth));
}

}  // namespace

LineEnvelope::LineEnvelope()
    : points_(QSharedPointer<QCPGraphDataContainer>::create()),
      reduced_(QSharedPointer<QCPGraphDataContainer>::create()) {}

void LineEnvelope::Add(double key, double value) {
  const QCPGraphData point(key, value);
  // Asked before the point goes in, since the container's last key may be the new one afterwards.
  const bool appends = points_->isEmpty() || key >= (points_->constEnd() - 1)->key;
  points_->add(point);
  if (IsGap(point)) ++gaps_;
  if (sliceWidth_ == 0.0) return;
  if (appends && std::isfinite(key)) {
    Extend(point);
  } else {
    // Zero marks the reduced copy as stale; the next ForWidth that needs it rebuilds it from all
    // points.
    sliceWidth_ = 0.0;
  }
}

void LineEnvelope::Add(QVector<QCPGraphData> batch, bool sorted) {
  gaps_ += std::count_if(batch.cbegin(), batch.cend(), IsGap);
  points_->add(batch, sorted);
  sliceWidth_ = 0.0;
}

void LineEnvelope::Clear() {
  points_->clear();
  reduced_->clear();
  slices_.clear();
  sliceWidth_ = 0.0;
  gaps_ = 0;
}

QSharedPointer<QCPGraphDataContainer> LineEnvelope::ForWidth(double width) {
  if (points_->size() <= kDirectLimit || !(width > 0.0) || !std::isfinite(width)) return points_;
  // Rounded up to a power of two so that small zoom steps keep the same slices: 2.5 and 3 both
  // give 4, and only passing 4 forces a rebuild.
  const double sliceWidth = std::exp2(std::ceil(std::log2(width / kSlicesPerAxis)));
  if (sliceWidth != sliceWidth_) Rebuild(sliceWidth);
  return reduced_;
}

void LineEnvelope::Rebuild(double sliceWidth) {
  sliceWidth_ = sliceWidth;
  slices_.clear();
  for (auto it = points_->constBegin(); it != points_->constEnd(); ++it) {
    if (std::isfinite(it->key)) Place(*it);
  }
  QVector<QCPGraphData> reduced;
  // A slice yields at most four points: first, low, high and last.
  reduced.reserve(static_cast<qsizetype>(slices_.size()) * 4);
  for (const Slice& slice : slices_) AppendSlice(slice, reduced);
  reduced_->set(reduced, true);
}

// A run ends at a gap even within one slice width, so two entries may share an index and the line
// stays broken between them. Successive gaps collapse into the first.
LineEnvelope::Placed LineEnvelope::Place(const QCPGraphData& point) {
  const qint64 index = SliceIndex(point.key, sliceWidth_);
  if (IsGap(point)) {
    if (!slices_.empty() && slices_.back().gap) return Placed::Nothing;
    const QCPGraphData gap(point.key, std::numeric_limits<double>::quiet_NaN());
    slices_.push_back({index, true, gap, gap, gap, gap});
    return Placed::NewSlice;
  }
  if (slices_.empty() || slices_.back().gap || slices_.back().index != index) {
    slices_.push_back({index, false, point, point, point, point});
    return Placed::NewSlice;
  }
  Take(slices_.back(), point);
  return Placed::IntoLastSlice;
}

// Takes in a point that lies at or after every point taken so far.
void LineEnvelope::Extend(const QCPGraphData& point) {
  const Placed placed = Place(point);
  if (placed == Placed::Nothing) return;
  QVector<QCPGraphData> shown;
  if (placed == Placed::IntoLastSlice) {
    // The slice's points are the last ones of the copy: replace them. Removing by key also
    // takes the points of earlier slices at that same key (a gap and the run after it may
    // share a second), so those are put back first.
    const double from = slices_.back().first.key;
    reduced_->remove(from, std::numeric_limits<double>::infinity());
    // With a run ending at key 10, a gap at 10 and a new run from 10, the removal takes all three;
    // this walks back to the first slice reaching 10, and the key test below skips its points
    // still in the copy.
    auto earlier = slices_.end() - 1;
    while (earlier != slices_.begin() && (earlier - 1)->last.key >= from) --earlier;
    QVector<QCPGraphData> before;
    for (auto it = earlier; it != slices_.end() - 1; ++it) AppendSlice(*it, before);
    for (const QCPGraphData& p : before) {
      if (p.key >= from) shown.append(p);
    }
  }
  AppendSlice(slices_.back(), shown);
  reduced_->add(shown, true);
}

// Expects a finite value, as Place turns gaps away first. Strict comparisons keep the earliest of
// equal extremes.
void LineEnvelope::Take(Slice& slice, const QCPGraphData& point) {
  if (point.value < slice.low.value) slice.low = point;
  if (point.value > slice.high.value) slice.high = point;
  slice.last = point;
}

void LineEnvelope::AppendSlice(const Slice& slice, QVector<QCPGraphData>& out) {
  out.append(slice.first);
  if (slice.gap) return;
  const QCPGraphData* middle[2] = {&slice.low, &slice.high};
  // Key order must hold, because the callers hand the result to the container as already sorted.
  if (slice.high.key < slice.low.key) std::swap(middle[0], middle[1]);
  for (const QCPGraphData* p : middle) {
    // Values 5, 2, 9, 4 give all four points; a steady rise 1, 2, 3 gives only 1 and 3, as low and
    // high are then the ends.
    if (!SamePoint(*p, slice.first) && !SamePoint(*p, slice.last)) out.append(*p);
  }
  if (!SamePoint(slice.last, slice.first)) out.append(slice.last);
}

// The reduced copy of the temperature line and the pyramid of extremes it is made from.
#include "chart/LineEnvelope.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include "chart/HugePages.h"

namespace {

// The pyramid's finest blocks: 2^4 = 16 points. Finer ones would cost memory (a block's
// extremes take 24 bytes) for little: a stretch of points scans at most 15 at either end.
constexpr int kLeafShift = 4;
constexpr qsizetype kLeaf = qsizetype{1} << kLeafShift;

bool IsGap(double value) { return !std::isfinite(value); }

}  // namespace

// The reduced copy's points, rewritten in place at its end as the last slice changes. Nothing
// is ever added in front of them, so the container's storage holds them from its start.
class LineEnvelope::Shown : public QCPGraphDataContainer {
 public:
  QVector<QCPGraphData>& Data() { return mData; }
};

void LineEnvelope::Extremes::Take(double value, std::uint32_t at) {
  if (IsGap(value)) return;
  if (value < low) {
    low = value;
    lowAt = at;
  }
  if (value > high) {
    high = value;
    highAt = at;
  }
}

void LineEnvelope::Extremes::Merge(const Extremes& later) {
  if (later.low < low) {
    low = later.low;
    lowAt = later.lowAt;
  }
  if (later.high > high) {
    high = later.high;
    highAt = later.highAt;
  }
}

LineEnvelope::LineEnvelope()
    : points_(QSharedPointer<QCPGraphDataContainer>::create()),
      shown_(QSharedPointer<Shown>::create()) {}

void LineEnvelope::Add(double key, double value) {
  const qsizetype count = points_->size();
  // The container's own test for an append, so that both agree where the point went.
  const bool appends = count == 0 || !(key < (points_->constEnd() - 1)->key);
  points_->add(QCPGraphData(key, value));
  if (!appends) {
    // The container puts it before the first point not earlier than it.
    RebuildFrom(points_->findBegin(key, false) - points_->constBegin());
    viewValid_ = false;
    return;
  }
  Append(count);
  if (viewValid_) ExtendView();
}

void LineEnvelope::Add(QVector<QCPGraphData> batch, bool sorted) {
  // Into an empty line the container takes the batch's storage as it is, without a copy.
  points_->add(batch, sorted);
  batch = QVector<QCPGraphData>();
  Rebuild();
  viewValid_ = false;
}

void LineEnvelope::Clear() {
  points_->clear();
  levels_.clear();
  gapsAt_.clear();
  shown_->Data().clear();
  viewValid_ = false;
}

void LineEnvelope::SetGapValue(qsizetype index, double nan) {
  if (!std::isnan(nan) || !IsGap((points_->constBegin() + index)->value)) return;
  (points_->begin() + index)->value = nan;
}

void LineEnvelope::ShiftKeys(double seconds) {
  for (auto it = points_->begin(); it != points_->end(); ++it) it->key += seconds;
  viewValid_ = false;
}

double LineEnvelope::SliceWidth(double lower, double upper, int pixels) {
  return (upper - lower) / std::max(pixels, kFewestPixels) / kSlicesPerPixel;
}

QSharedPointer<QCPGraphDataContainer> LineEnvelope::ForView(double lower, double upper,
                                                            int pixels) {
  const qsizetype count = points_->size();
  if (count <= kDirectLimit || !(upper > lower) || !std::isfinite(lower) || !std::isfinite(upper)) {
    return points_;
  }
  const auto begin = points_->constBegin();
  // The points in view and the one on either side, which the line runs to.
  const qsizetype from = std::max<qsizetype>(points_->findBegin(lower, false) - begin - 1, 0);
  const qsizetype to = std::min<qsizetype>(points_->findEnd(upper, false) - begin + 1, count);
  if (to - from <= kDirectLimit) return points_;
  pixels = std::max(pixels, kFewestPixels);
  if (viewValid_ && lower == lower_ && upper == upper_ && pixels == pixels_) return shown_;

  lower_ = lower;
  upper_ = upper;
  pixels_ = pixels;
  sliceWidth_ = SliceWidth(lower, upper, pixels);
  shown_->Data().clear();
  EmitSlices(from, to);
  viewTo_ = to;
  viewValid_ = true;
  return shown_;
}

void LineEnvelope::RebuildFrom(qsizetype index) {
  const qsizetype count = points_->size();
  // Whole leaves from the one that holds `index`: the blocks before it hold the same points.
  const qsizetype from = index <= 0 || levels_.empty() ? 0 : (index >> kLeafShift) << kLeafShift;
  if (from == 0) levels_.clear();
  gapsAt_.erase(std::lower_bound(gapsAt_.begin(), gapsAt_.end(), static_cast<std::uint32_t>(from)),
                gapsAt_.end());
  if (count == 0) return;
  if (levels_.empty()) levels_.emplace_back();
  std::vector<Extremes>& leaves = levels_.front();
  leaves.resize(static_cast<std::size_t>(from >> kLeafShift));
  const auto leafCount = static_cast<std::size_t>((count + kLeaf - 1) / kLeaf);
  if (leafCount > leaves.capacity()) {
    leaves.reserve(leafCount);
    PreferHugePages(leaves.data(), leafCount * sizeof(Extremes));
  }
  leaves.resize(leafCount);
  const QCPGraphData* points = &*points_->constBegin();
  // The leaves of the points [first, to), `first` on a leaf's start, and the gaps among them.
  const auto build = [&leaves, points](qsizetype first, qsizetype to,
                                       std::vector<std::uint32_t>& gaps) {
    for (qsizetype start = first; start < to; start += kLeaf) {
      Extremes leaf;  // kept in registers while its points pass
      const qsizetype end = std::min(to, start + kLeaf);
      for (qsizetype i = start; i < end; ++i) {
        const auto at = static_cast<std::uint32_t>(i);
        if (IsGap(points[i].value)) gaps.push_back(at);
        leaf.Take(points[i].value, at);
      }
      leaves[static_cast<std::size_t>(start >> kLeafShift)] = leaf;
    }
  };
  if (count - from < kRebuiltInHalvesFrom || std::thread::hardware_concurrency() < 2) {
    build(from, count, gapsAt_);
  } else {
    // A long log's line is built on two threads, each on half of the leaves.
    const qsizetype half = (from + (count - from) / 2) & ~static_cast<qsizetype>(kLeaf - 1);
    std::vector<std::uint32_t> laterGaps;
    std::thread later([&] { build(half, count, laterGaps); });
    build(from, half, gapsAt_);
    later.join();
    gapsAt_.insert(gapsAt_.end(), laterGaps.begin(), laterGaps.end());
  }
  // Each coarser level again from the block that holds `from`, merged from the finer one.
  for (std::size_t level = 1; level < levels_.size(); ++level) {
    const std::vector<Extremes>& finer = levels_[level - 1];
    std::vector<Extremes>& blocks = levels_[level];
    const auto first = static_cast<std::size_t>(from >> (kLeafShift + level));
    blocks.resize(first);
    blocks.resize((finer.size() + 1) / 2);
    for (std::size_t b = first * 2; b < finer.size(); ++b) blocks[b / 2].Merge(finer[b]);
  }
  AddLevels();
}

void LineEnvelope::Append(qsizetype index) {
  const double value = (points_->constBegin() + index)->value;
  const auto at = static_cast<std::uint32_t>(index);
  if (IsGap(value)) gapsAt_.push_back(at);
  if (levels_.empty()) levels_.emplace_back();
  for (std::size_t level = 0; level < levels_.size(); ++level) {
    std::vector<Extremes>& blocks = levels_[level];
    const auto block = static_cast<std::size_t>(index >> (kLeafShift + level));
    if (block == blocks.size()) blocks.emplace_back();
    blocks[block].Take(value, at);
  }
  AddLevels();
}

// Coarser levels until one block spans every point.
void LineEnvelope::AddLevels() {
  while (levels_.back().size() > 1) {
    const std::vector<Extremes>& finer = levels_.back();
    std::vector<Extremes> coarser((finer.size() + 1) / 2);
    for (std::size_t b = 0; b < finer.size(); ++b) coarser[b / 2].Merge(finer[b]);
    levels_.push_back(std::move(coarser));
  }
}

// Left to right, the largest whole blocks that fit, so the first of equal extremes wins.
LineEnvelope::Extremes LineEnvelope::Query(qsizetype from, qsizetype to) const {
  Extremes extremes;
  const auto begin = points_->constBegin();
  qsizetype at = from;
  while (at < to) {
    if ((at & (kLeaf - 1)) != 0 || to - at < kLeaf) {
      extremes.Take((begin + at)->value, static_cast<std::uint32_t>(at));
      ++at;
      continue;
    }
    std::size_t level = 0;
    qsizetype size = kLeaf;
    while (level + 1 < levels_.size() && (at & (2 * size - 1)) == 0 && at + 2 * size <= to) {
      ++level;
      size *= 2;
    }
    extremes.Merge(levels_[level][static_cast<std::size_t>(at >> (kLeafShift + level))]);
    at += size;
  }
  return extremes;
}

qint64 LineEnvelope::SliceOf(double key) const {
  const double slice = std::floor((key - lower_) / sliceWidth_);
  // Far outside the view every key may share a slice: only the points next to it are used.
  return static_cast<qint64>(std::clamp(slice, -1e15, 1e15));
}

qsizetype LineEnvelope::SliceEnd(qsizetype from, qsizetype to) const {
  const auto begin = points_->constBegin();
  const qint64 slice = SliceOf((begin + from)->key);
  // Galloping: the slices are about equally long, and the search costs the log of one.
  qsizetype inside = from;
  qsizetype step = 1;
  while (inside + step < to && SliceOf((begin + inside + step)->key) == slice) {
    inside += step;
    step *= 2;
  }
  qsizetype beyond = std::min(inside + step, to);
  while (beyond - inside > 1) {
    const qsizetype middle = inside + (beyond - inside) / 2;
    (SliceOf((begin + middle)->key) == slice ? inside : beyond) = middle;
  }
  return beyond;
}

void LineEnvelope::EmitSlices(qsizetype from, qsizetype to) {
  QVector<QCPGraphData>& out = shown_->Data();
  for (qsizetype at = from; at < to;) {
    const qsizetype end = SliceEnd(at, to);
    lastSliceFrom_ = at;
    lastSliceOut_ = out.size();
    EmitSlice(at, end);
    at = end;
  }
}

void LineEnvelope::EmitSlice(qsizetype from, qsizetype to) {
  QVector<QCPGraphData>& out = shown_->Data();
  auto gap = std::lower_bound(gapsAt_.cbegin(), gapsAt_.cend(), static_cast<std::uint32_t>(from));
  for (qsizetype at = from; at < to;) {
    if (gap != gapsAt_.cend() && *gap == at) {
      // Consecutive gaps, in this slice or across slices, make one break.
      if (out.isEmpty() || !std::isnan(out.constLast().value)) {
        out.append(QCPGraphData((points_->constBegin() + at)->key,
                                std::numeric_limits<double>::quiet_NaN()));
      }
      for (; at < to && gap != gapsAt_.cend() && *gap == at; ++gap) ++at;
      continue;
    }
    const qsizetype end = gap != gapsAt_.cend() && *gap < to ? *gap : to;
    EmitRun(at, end);
    at = end;
  }
}

void LineEnvelope::EmitRun(qsizetype from, qsizetype to) {
  QVector<QCPGraphData>& out = shown_->Data();
  const auto begin = points_->constBegin();
  const qsizetype last = to - 1;
  out.append(*(begin + from));
  if (last == from) return;
  const Extremes extremes = Query(from, to);
  qsizetype middle[2] = {extremes.lowAt, extremes.highAt};
  if (middle[1] < middle[0]) std::swap(middle[0], middle[1]);
  for (int i = 0; i < 2; ++i) {
    const qsizetype at = middle[i];
    if (at != from && at != last && (i == 0 || at != middle[0])) out.append(*(begin + at));
  }
  out.append(*(begin + last));
}

void LineEnvelope::ExtendView() {
  const qsizetype last = points_->size() - 1;
  const auto begin = points_->constBegin();
  // Only a point in the view, or the first one after it, changes what is drawn.
  if (viewTo_ != last || (begin + last - 1)->key > upper_) return;
  QVector<QCPGraphData>& out = shown_->Data();
  if (SliceOf((begin + last)->key) == SliceOf((begin + lastSliceFrom_)->key)) {
    out.resize(lastSliceOut_);
    EmitSlice(lastSliceFrom_, last + 1);
  } else {
    lastSliceFrom_ = last;
    lastSliceOut_ = out.size();
    EmitSlice(last, last + 1);
  }
  viewTo_ = last + 1;
}

// The temperature line as the chart draws it. Every point is kept; once the time axis shows
// far more points than it has pixels, the graph is given a reduced copy of the view instead:
// for each half pixel of the axis its first, lowest, highest and last point, which draws the
// same line. The lowest and highest point of any stretch of points come from a pyramid of
// blocks (the extremes of every aligned run of 16, 32, 64 ... points), so the copy costs the
// same for a view of an hour as for a view of a year, and whatever the length of the
// recording. The pyramid grows by one point in a few steps, and the copy by the point that
// arrives, so adding a point and repainting the chart cost the same after months of
// measuring as after a minute.
//
// A point whose value is not finite (NaN: a reading that held no temperature) is a gap: the
// chart breaks its line there. The reduced copy keeps every run of gaps as one NaN point and
// ends the slice's run of points at it, so no extreme comes from a gap and no line is drawn
// across one.
#pragma once

#include <qcustomplot.h>

#include <QSharedPointer>
#include <QVector>
#include <cstdint>
#include <limits>
#include <vector>

class LineEnvelope {
 public:
  // Up to this many points in view, the graph draws them all.
  static constexpr int kDirectLimit = 8192;
  // The reduced copy has this many slices to a pixel of the axis.
  static constexpr int kSlicesPerPixel = 2;
  // Views are reduced for at least this many pixels: a picture drawn larger than the screen
  // (an export, a printout) still gets a fine line.
  static constexpr int kFewestPixels = 512;
  // From this many points, a line is built anew on two threads.
  static constexpr qsizetype kRebuiltInHalvesFrom = qsizetype{1} << 20;

  LineEnvelope();

  // Every point, in ascending key order.
  const QSharedPointer<QCPGraphDataContainer>& Points() const { return points_; }

  // A point whose key is not before the last one is appended in constant time (the pyramid in
  // a few steps); an earlier one (the clock set back) is put in its place and the pyramid is
  // built anew from there on, so the hour after a clock is set back an hour costs for that
  // hour's points, not for the whole recording's at every sample.
  void Add(double key, double value);
  void Add(QVector<QCPGraphData> batch, bool sorted);
  void Clear();
  // Gives the gap at `index` another NaN (one that carries its reading's text, PointText.h).
  // It stays a gap, so neither the pyramid nor the reduced copy changes.
  void SetGapValue(qsizetype index, double nan);

  // Moves every point `seconds` along the time axis. The pyramid counts points, not times, so
  // it stays; only the reduced copy is made anew.
  void ShiftKeys(double seconds);

  // Whether any point is a gap.
  bool HasGaps() const { return !gapsAt_.empty(); }

  // What to draw for an axis from `lower` to `upper` that is `pixels` wide: every point while
  // few are in view, otherwise the reduced copy of the view (and of the one point on either
  // side of it, which the line runs to). The copy is kept while the view stays, and grows
  // with the points that arrive in it.
  QSharedPointer<QCPGraphDataContainer> ForView(double lower, double upper, int pixels);

  // The width in keys of one slice of the reduced copy for that view; slice i holds the keys
  // from lower + i * width (inclusive) to lower + (i + 1) * width.
  static double SliceWidth(double lower, double upper, int pixels);

 private:
  // The lowest and highest finite value of a stretch of points, with their indices; the
  // first of equal ones.
  struct Extremes {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    std::uint32_t lowAt = 0;
    std::uint32_t highAt = 0;
    void Take(double value, std::uint32_t at);
    void Merge(const Extremes& later);
  };
  class Shown;

  void Rebuild() { RebuildFrom(0); }  // the pyramid and the gaps from every point
  // The pyramid and the gaps for the points from `index` on; those before it are as they were.
  void RebuildFrom(qsizetype index);
  void Append(qsizetype index);  // the point at `index`, the last one, into the pyramid
  void AddLevels();
  Extremes Query(qsizetype from, qsizetype to) const;

  qint64 SliceOf(double key) const;
  // The first index after `from` (and at most `to`) whose point lies in a later slice.
  qsizetype SliceEnd(qsizetype from, qsizetype to) const;
  // Puts the slices of points [from, to) at the end of the reduced copy.
  void EmitSlices(qsizetype from, qsizetype to);
  // One slice's points [from, to): each run between gaps as its first, lowest, highest and
  // last point in the order of their keys, each once; each run of gaps as one NaN point.
  void EmitSlice(qsizetype from, qsizetype to);
  void EmitRun(qsizetype from, qsizetype to);
  void ExtendView();  // the last point, just appended, into the reduced copy

  QSharedPointer<QCPGraphDataContainer> points_;
  // levels_[l][b]: points b * (16 << l) to (b + 1) * (16 << l); the last block of each level
  // holds the points so far.
  std::vector<std::vector<Extremes>> levels_;
  std::vector<std::uint32_t> gapsAt_;  // indices of the points whose value is not finite

  // The reduced copy and the view it was made for.
  QSharedPointer<Shown> shown_;
  bool viewValid_ = false;
  double lower_ = 0.0, upper_ = 0.0, sliceWidth_ = 0.0;
  int pixels_ = 0;
  qsizetype viewTo_ = 0;         // points before this index are in the copy
  qsizetype lastSliceFrom_ = 0;  // the point where the copy's last slice starts
  qsizetype lastSliceOut_ = 0;   // and the copy's size before that slice
};

// The temperature line as the chart draws it. Every point is kept; once there are far more
// points than the time axis has pixels, the graph is given a reduced copy instead: for each
// narrow slice of time its first, lowest, highest and last point, which draws the same line.
// The copy grows with each point that arrives, so adding a point and repainting the chart
// cost the same after a week of measuring as after a minute.
//
// A point whose value is not finite (NaN: a reading that held no temperature) is a gap: the
// chart breaks its line there. The reduced copy keeps every gap as a NaN point of its own and
// ends the slice's run of points at it, so no extreme comes from a gap and no line is drawn
// across one.
#pragma once

#include <qcustomplot.h>

#include <QSharedPointer>
#include <QVector>
#include <vector>

class LineEnvelope {
 public:
  // Up to this many points the graph draws them all.
  static constexpr int kDirectLimit = 8192;
  // The reduced copy has about this many slices across the axis, two or more per pixel.
  static constexpr int kSlicesPerAxis = 1024;

  LineEnvelope();

  // Every point, in ascending key order.
  const QSharedPointer<QCPGraphDataContainer>& Points() const { return points_; }

  // A point whose key is not before the last one is appended in constant time; an earlier
  // one (the clock set back) is put in its place and the reduced copy is built anew.
  void Add(double key, double value);
  void Add(QVector<QCPGraphData> batch, bool sorted);
  void Clear();

  // Whether any point is a gap.
  bool HasGaps() const { return gaps_ > 0; }

  // What to draw on an axis `width` keys wide: every point while they are few, otherwise the
  // reduced copy for that width. The slice width is a power of two, so an axis that changes
  // its width a little, or slides along, keeps the copy it has.
  QSharedPointer<QCPGraphDataContainer> ForWidth(double width);

 private:
  // A run of points within one slice with no gap among them, or one gap (gap true: `first` is
  // the gap's point). Consecutive gaps make one entry: a single NaN breaks the line.
  struct Slice {
    qint64 index;
    bool gap;
    QCPGraphData first, low, high, last;
  };
  enum class Placed { Nothing, NewSlice, IntoLastSlice };

  void Rebuild(double sliceWidth);
  void Extend(const QCPGraphData& point);
  // Puts a point that lies at or after every point placed so far into slices_.
  Placed Place(const QCPGraphData& point);
  static void Take(Slice& slice, const QCPGraphData& point);
  // The slice's first, lowest, highest and last point in the order of their keys, each once;
  // a gap's one point.
  static void AppendSlice(const Slice& slice, QVector<QCPGraphData>& out);

  QSharedPointer<QCPGraphDataContainer> points_;
  QSharedPointer<QCPGraphDataContainer> reduced_;
  std::vector<Slice> slices_;
  double sliceWidth_ = 0.0;  // of the reduced copy; 0 while there is none
  qsizetype gaps_ = 0;       // points whose value is not finite
};

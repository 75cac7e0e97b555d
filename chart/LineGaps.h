// Where the temperature line has a gap in time: a step between neighbouring points far longer
// than readings come. The points stay as they are; the line is broken only where it is drawn
// (GappedGraph), so nothing that counts points sees a point that was never read.
#pragma once

#include <QPointF>
#include <QVector>
#include <cstddef>
#include <functional>
#include <vector>

// A step of time between two neighbouring points, in chart keys (seconds).
struct TimeGap {
  double from = 0.0;
  double to = 0.0;
  bool operator==(const TimeGap&) const = default;
};

// While measuring: a few cycles (the pause plus the meter's two-second exchange) without a
// reading.
double LiveGapThreshold(int pauseMs);

// In a replayed log: far above the log's usual step (`medianStep`, seconds), and never less
// than some seconds, so that a jittery fast log is not cut to pieces.
double ReplayGapThreshold(double medianStep);

// The median of the steps between neighbouring keys, the `count` keys given by `keyAt` in
// ascending order: a log's usual step, for a replay and for its gaps alike. On a long log it
// is taken from evenly spread steps, so that it costs little next to reading the log. 0 with
// fewer than two keys.
double MedianStep(std::size_t count, const std::function<double(std::size_t index)>& keyAt);
double MedianStep(const std::vector<double>& keys);

// The steps longer than `threshold` between neighbouring keys (ascending). None when the
// threshold is not positive.
std::vector<TimeGap> FindGaps(const std::vector<double>& keys, double threshold);

// The polyline `lines` (pixels, x along the time axis) with a break (a NaN point) wherever
// the step along x is longer than `maxStep` pixels.
QVector<QPointF> BreakAtGaps(const QVector<QPointF>& lines, double maxStep);

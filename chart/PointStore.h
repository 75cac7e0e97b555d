// The chart's points: every point in ascending time with the text of its reading where it is
// no temperature, the running extremes of its temperatures, and the line drawn from them
// (LineEnvelope). Adding a point at the end costs the same at any length; a batch's storage
// is taken whole. Points are read back through one walk over a stretch of them, whether the
// read-out asks for the one nearest the mouse or an export for every one in view.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

#include "base/DateTime.h"
#include "chart/ChartBatch.h"
#include "chart/LineEnvelope.h"
#include "chart/ValueRange.h"

class PointStore {
 public:
  // Points by index, from `from` up to but not including `to`.
  struct Span {
    qsizetype from = 0;
    qsizetype to = 0;
  };
  using Take = std::function<void(DateTime x, double y, const QString& text)>;

  // A value that is not finite is no temperature: a gap in the line, kept as a NaN.
  void Add(double key, double value);
  // Takes the batch's points, and their texts, without copying the points.
  void Add(ChartBatch batch);
  // Gives `text` to the first point at `key` that is no temperature and has no text yet; false
  // when there is none.
  bool KeepText(double key, const QString& text);
  void Clear();
  // Moves every point `seconds` along the time axis, their order and texts kept.
  void ShiftKeys(double seconds) { line_.ShiftKeys(seconds); }

  qsizetype Size() const { return line_.Points()->size(); }
  // The lowest and highest temperature of every point.
  const ValueRange& Values() const { return values_; }
  // The line as it is drawn.
  LineEnvelope& Line() { return line_; }
  const LineEnvelope& Line() const { return line_; }

  // The points with keys from `lower` to `upper`, ends included.
  Span Between(double lower, double upper) const;
  // The one point nearest to `key` (of two as near, the earlier); empty while there is none.
  Span Nearest(double key) const;
  // Hands each point of `span` to `take` in ascending time, with its text where it is no
  // temperature (NaN) and an empty text otherwise.
  void Walk(Span span, const Take& take) const;

 private:
  LineEnvelope line_;
  std::vector<QString> texts_;
  ValueRange values_;
};

// Stretches of time shaded across the chart's whole height, under its grid and its lines: the
// periods the window tells it of (the alarm high or low, the meter silent or gone), each in
// the colour it is given. It knows nothing of alarms or meters.
#pragma once

#include <QColor>
#include <QString>
#include <vector>

#include "base/DateTime.h"

class QCPItemRect;
class QCPLayer;
class QCustomPlot;

struct ShadedSpan {
  DateTime from = 0.0;  // where the chart draws it
  DateTime to = 0.0;
  QColor colour;

  friend bool operator==(const ShadedSpan&, const ShadedSpan&) = default;
};

class ShadedSpans {
 public:
  explicit ShadedSpans(QCustomPlot* plot);
  ShadedSpans(const ShadedSpans&) = delete;
  ShadedSpans& operator=(const ShadedSpans&) = delete;

  // Shows `spans` in place of those shown; the shapes already there are moved, not made
  // anew, so a span that grows with every reading costs one shape's move.
  void Show(const std::vector<ShadedSpan>& spans);
  const std::vector<ShadedSpan>& Shown() const { return shown_; }
  // The shape drawn for the span at `index` of Shown(), for the tests to see where it lies.
  const QCPItemRect* Shape(std::size_t index) const { return shapes_.at(index); }

 private:
  QCustomPlot* plot_;
  QCPLayer* layer_;
  std::vector<QCPItemRect*> shapes_;
  std::vector<ShadedSpan> shown_;
};

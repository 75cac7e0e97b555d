// A second log drawn over the chart to compare with: its points held as the chart holds its own
// (a point store and its reduced line, so a long log costs what opening it costs), drawn dashed
// so that the two lines tell apart in a black-and-white print too, and moved along the time
// axis as a whole to lay it over the first.
#pragma once

#include <QColor>
#include <QString>

#include "base/DateTime.h"
#include "chart/ChartBatch.h"
#include "chart/PointStore.h"

class QCustomPlot;
class GappedGraph;

// A colour for the compared line that tells apart from the chart's own line in `shown`.
QColor ComparedColour(const QColor& shown);

class ComparedLine {
 public:
  // `points` count their days from `dayZero`, as a replay gives them; they are drawn at their
  // own times until placed. `gapSeconds` breaks the line as the chart's own is broken.
  ComparedLine(QCustomPlot* plot, ChartBatch points, DateTime dayZero, double gapSeconds);
  // Takes the line off the plot.
  ~ComparedLine();
  ComparedLine(const ComparedLine&) = delete;
  ComparedLine& operator=(const ComparedLine&) = delete;

  GappedGraph* Graph() const { return graph_; }
  PointStore& Points() { return points_; }
  const PointStore& Points() const { return points_; }
  DateTime DayZero() const { return dayZero_; }

  // Draws each point `days` after the moment it was taken, on a chart whose points count
  // their days from `chartDayZero`. Whole seconds: the points are never moved by a fraction.
  void Place(DateTime days, DateTime chartDayZero);
  DateTime Offset() const { return offset_; }
  // Added to where a point is drawn, the moment it was taken.
  DateTime DateOffset() const;

  // The moment of its first point and of its last, as they were taken; 0 when it has none.
  DateTime FirstTaken() const;
  DateTime LastTaken() const;

  void SetColour(const QColor& colour);

 private:
  QCustomPlot* plot_;
  GappedGraph* graph_;
  PointStore points_;
  DateTime dayZero_;
  DateTime offset_ = 0.0;
  double shiftSeconds_ = 0.0;  // what the keys have been moved by so far
};

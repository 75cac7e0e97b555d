// The chart's keys and its points, at the bottom of the chart's room: a date-time as the time
// axis holds it, and a point as the chart hands it out.
#pragma once

#include <QString>

#include "base/DateTime.h"

// Chart keys: seconds since 1970-01-01 reading the local date-time as if it were UTC, so the
// date-time ticker shows local wall-clock time.
double KeyFromDateTime(DateTime value);
DateTime DateTimeFromKey(double key);

// The chart's two lines: the log measured or opened, and a log drawn over it to compare with.
enum class ChartLine { Shown, Compared };

// A point as the chart holds it; a point that is no temperature keeps its reading's text.
struct ChartPoint {
  DateTime x = 0.0;  // where the chart draws it
  double y = 0.0;
  QString text;
  ChartLine line = ChartLine::Shown;
  // Added to x, the date-time the reading was taken: a replayed log's day zero, less the shift
  // of a line moved to compare.
  DateTime dateOffset = 0.0;
};

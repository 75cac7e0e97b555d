// The figures of the points in the chart's view: how many temperatures, their lowest, highest
// and mean, when the extremes were read and the time the temperatures span. A plain function,
// so its arithmetic is tested without a window.
#pragma once

#include <QString>
#include <vector>

#include "base/DateTime.h"
#include "chart/ChartKeys.h"

class TemperatureChart;

struct ViewStatistics {
  // Points that are temperatures; the figures below mean something only when it is above 0.
  int count = 0;
  double minimum = 0.0;
  double maximum = 0.0;
  double mean = 0.0;
  // The first point that reached the minimum and the maximum: a flat stretch is reported
  // where it began.
  DateTime minimumAt = 0.0;
  DateTime maximumAt = 0.0;
  // From the first temperature to the last, in days.
  DateTime first = 0.0;
  DateTime last = 0.0;
};

// `xs` and `ys` pair up, in ascending x; a y that is not finite is no temperature and counts
// for nothing.
ViewStatistics StatisticsOf(const std::vector<DateTime>& xs, const std::vector<double>& ys);

// The figures of the points of `line` that `chart` shows now, with the moments they were taken.
ViewStatistics StatisticsInView(const TemperatureChart& chart, ChartLine line = ChartLine::Shown);

// The figures as the statistics dialog shows them, one to a line: times of day for the
// extremes (with the date when the view spans more than one day) and the span as a person
// says it ("5 d 19 h 53 min").
QString StatisticsText(const ViewStatistics& stats);

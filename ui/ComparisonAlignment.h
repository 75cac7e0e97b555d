// Where a log compared with the chart's own is laid: by clock time, moved by whole days so
// that its hours of the day lie over the same hours of the chart's ("did the cold room behave
// like last week?"), or started together, moved so that its first reading lies over the
// chart's first (two runs of a process side by side). Plain functions, tested as a table.
#pragma once

#include <QString>

#include "base/DateTime.h"

enum class ComparisonAlignment { ClockTime, StartTogether };

// How many days later the compared log is drawn than its readings were taken, for the chart's
// first reading taken at `shownFirst` and the compared log's at `comparedFirst`. Whole
// seconds.
DateTime ComparisonOffset(ComparisonAlignment alignment, DateTime shownFirst,
                          DateTime comparedFirst);

// "by clock time, 7 d later", "started together, 2 h 5 min earlier", "by clock time, at its
// own time": how the compared log is laid, for the legend and the printed page.
QString ComparisonPlacement(ComparisonAlignment alignment, DateTime offset);

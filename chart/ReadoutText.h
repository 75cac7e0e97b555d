// What the chart's read-out says: the date, time and value of the point under the mouse, and
// the difference between two points measured with two clicks. Plain functions, so the texts
// are tested without a window.
#pragma once

#include <QString>

#include "chart/ChartKeys.h"

// "12/13/26 14:05:09" and the value on a second line; a point that is no temperature shows the
// reading's own text. `dayZero` is added to the point's date (a replayed log's first day).
// A `log` named comes first, on a line of its own.
QString PointReadout(const ChartPoint& point, DateTime dayZero, const QString& log = QString());

// "Δt 12 min 30 s   Δ +1.25" from `from` to `to`; time runs backwards with a minus. With
// either point no temperature, the value's difference says so.
QString DeltaReadout(const ChartPoint& from, const ChartPoint& to);

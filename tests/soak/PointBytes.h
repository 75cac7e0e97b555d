// What one point costs the chart in resident memory, so that the soak can tell the chart's
// growth, which is its purpose, from any other.
#pragma once

#include <cstdint>

// Adds `points` points to a chart of its own, as a month of readings would, and gives the
// resident bytes that took per point.
double ChartBytesPerPoint(int64_t points);

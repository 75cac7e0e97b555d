// The chart's keys.
#include "chart/ChartKeys.h"

// Converts between date-times in days and keys in seconds: half a day is 43200.
double KeyFromDateTime(DateTime value) { return (value - kUnixEpochDateTime) * 86400.0; }

DateTime DateTimeFromKey(double key) { return key / 86400.0 + kUnixEpochDateTime; }

// Date-times as the logger counts them: days since midnight at the start of 1899-12-30,
// local time, the fraction being the time of day. Axis limits, chart keys and the start
// of measuring all use this unit.
#pragma once

#include <ctime>

using DateTime = double;

// Days from 1899-12-30 to 1970-01-01.
inline constexpr double kUnixEpochDateTime = 25569.0;

// The date-time of a broken-down local time plus milliseconds.
DateTime DateTimeFromLocal(const std::tm& local, int milliseconds = 0);

// The local broken-down time of a date-time, in whole seconds: rounded to the millisecond,
// then truncated to the second, never carried into the next second or day.
std::tm LocalFromDateTime(DateTime value);

// The current date-time, from one reading of the system clock.
DateTime SystemNow();

// The logger's date-time of a local date and time, as tests write them into logs and headers.
#pragma once

#include <ctime>

#include "base/DateTime.h"

// A second, as date-times count it.
inline constexpr DateTime kOneSecond = 1.0 / 86400.0;

inline DateTime LocalDateTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return DateTimeFromLocal(local);
}

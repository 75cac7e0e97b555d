// Conversion between the logger's date-times and the C library's broken-down local time.
#include "base/DateTime.h"

#include <chrono>
#include <cmath>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
long DaysFromCivil(long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<long>(yoe) + era * 400 + (m <= 2));
}

}  // namespace

DateTime DateTimeFromLocal(const std::tm& local, int milliseconds) {
  const long days = DaysFromCivil(local.tm_year + 1900L, static_cast<unsigned>(local.tm_mon + 1),
                                  static_cast<unsigned>(local.tm_mday));
  const double seconds =
      local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + milliseconds / 1000.0;
  return kUnixEpochDateTime + static_cast<double>(days) + seconds / 86400.0;
}

std::tm LocalFromDateTime(DateTime value) {
  // The clock's time truncated to the second, as a clock shows it: 23:59:59.6 is still
  // 23:59:59 of the same day. Rounding to the millisecond first keeps a time that floating
  // point holds as 12:00:00.9999999 (or 12:00:00.0000001) on the second it came from.
  double dayPart = std::floor(value);
  long long ms = std::llround((value - dayPart) * 86400000.0);
  if (ms >= 86400000) {
    ms -= 86400000;
    dayPart += 1.0;
  }
  const long seconds = static_cast<long>(ms / 1000);
  std::tm out{};
  CivilFromDays(static_cast<long>(dayPart - kUnixEpochDateTime), out.tm_year, out.tm_mon,
                out.tm_mday);
  out.tm_year -= 1900;
  out.tm_mon -= 1;
  out.tm_hour = static_cast<int>(seconds / 3600);
  out.tm_min = static_cast<int>(seconds / 60 % 60);
  out.tm_sec = static_cast<int>(seconds % 60);
  out.tm_isdst = -1;
  // Fill in the day of the week and of the year for formats that print them.
  out.tm_wday = static_cast<int>(((static_cast<long>(dayPart) % 7) + 7 + 6) % 7);
  out.tm_yday = static_cast<int>(static_cast<long>(dayPart - kUnixEpochDateTime) -
                                 DaysFromCivil(out.tm_year + 1900L, 1, 1));
  return out;
}

DateTime SystemNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const int ms =
      static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  return DateTimeFromLocal(local, ms < 0 ? 0 : ms);
}

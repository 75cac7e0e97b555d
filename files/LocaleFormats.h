// Dates and times as the system's locale writes them: the short date and the long time of
// the C library's LC_TIME category, under the process's current locale.
#pragma once

#include <string>
#include <string_view>

#include "base/DateTime.h"

// The date of `value` in the short date format (nl_langinfo(D_FMT)), e.g. "12/11/26" under C.
std::string FormatShortDate(DateTime value);

// Reads a date written in the short date format, followed by nothing but blanks: midnight of
// that day. False, leaving `date` alone, for anything else.
bool ParseShortDate(std::string_view text, DateTime& date);

// The time of day of `value` in the long time format (nl_langinfo(T_FMT)), e.g. "14:05:09".
std::string FormatLongTime(DateTime value);

// Reads a time of day written in the long time format, followed by nothing but blanks, and
// gives it as a fraction of a day. False, leaving `dayFraction` alone, for anything else.
bool ParseLongTime(std::string_view text, double& dayFraction);

// The same with an explicit strptime format, always through strptime.
bool ParseTimeOfDay(std::string_view text, const char* format, double& dayFraction);

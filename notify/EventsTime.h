// The time at the head of every line of the events file, the alarm's and the audit trail's.
#pragma once

#include <string>

#include "base/DateTime.h"

// Local time as "YYYY-MM-DD hh:mm:ss", on a 24-hour clock whatever the locale, cut to the
// whole second.
std::string EventsTime(DateTime time);

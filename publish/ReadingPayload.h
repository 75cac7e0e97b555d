// The JSON a reading is published as:
//   {"time":"2026-12-13T09:12:00.000+01:00","count":7,"reading":"+0023.4","value":23.4,
//    "alarm":null,"model":"P-310"}
// time is local time with its offset from UTC; value is null when the reading holds no
// temperature; alarm is "high", "low" or null.
#pragma once

#include <string>

#include "publish/PublishedReading.h"

std::string ReadingPayload(const PublishedReading& reading);

// The time as ISO 8601 local time with milliseconds and the offset from UTC in force then.
std::string IsoLocalTime(DateTime time);

// A span of time as a person says it: "45 s", "12 min 30 s", "1 h 2 min 3 s",
// "5 d 19 h 53 min". Days drop the seconds, which no longer matter at that size.
#pragma once

#include <QString>

#include "base/DateTime.h"

// `days` to the nearest second, its sign dropped; a unit that counts none is left out.
QString SpanText(DateTime days);

// The words of an alarm event: the desktop notification's summary and body, and the events
// file's line.
#pragma once

#include <string>

#include "notify/AlarmEvents.h"

// One line: the time and, by kind, high or low with the reading and the threshold, or the
// meter's silence and its start.
std::string NotificationSummary(const AlarmEvent& event);
// Says what happened and what it means for the measurement, in a sentence or two.
std::string NotificationBody(const AlarmEvent& event);
// "YYYY-MM-DD hh:mm:ss<TAB>KIND<TAB>details\n", as docs/FILE-FORMATS.md describes it.
std::string EventsFileLine(const AlarmEvent& event);
// A reading as the events name it: the shortest decimal that reads back the same, with a
// point whatever the locale.
std::string ReadingText(double value);

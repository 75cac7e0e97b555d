// The periods the events file tells of, for the chart to shade: the alarm high or low, from
// the line that raised it to the one that cleared or turned it, and the meter silent or gone,
// from the time it last answered to the line that says it answers again. A plain function of
// the lines, so it is tested without a chart.
#pragma once

#include <vector>

#include "annotate/RecordedEvents.h"
#include "base/DateTime.h"

struct EventPeriod {
  enum class Kind { AlarmHigh, AlarmLow, MeterSilent, MeterGone };
  Kind kind = Kind::AlarmHigh;
  DateTime from = 0.0;
  DateTime to = 0.0;
  // Nothing in the file ends it yet: it lasts to the `end` it was given.
  bool open = false;

  friend bool operator==(const EventPeriod&, const EventPeriod&) = default;
};

// The periods of `events`, in the order they begin. A program's start or end ends whatever was
// going on, since a run that ended leaves nothing to clear. A period still going on at the end
// of the lines lasts to `end` (the last reading). No period ends before it began, whatever a
// clock set back made of the times.
std::vector<EventPeriod> PeriodsOf(const std::vector<RecordedEvent>& events, DateTime end);

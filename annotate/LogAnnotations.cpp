// The events file's periods and notes for the log shown.
#include "annotate/LogAnnotations.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "files/FileNames.h"

// Sorts recorded events into two stores: note lines go to the note book, the others to events_,
// from which the periods are worked out afresh at each call. Load and Take both store through
// Keep, which leaves the generation alone. Take raises it itself, and Load raises it once through
// Clear, however many lines it reads.
std::string LogAnnotations::Load(const std::string& logPath) {
  Clear();
  EventsRead read = ReadEventsFile(EventsFileNameFor(logPath));
  for (RecordedEvent& event : read.events) Keep(std::move(event));
  return read.error;
}

void LogAnnotations::Clear() {
  events_.clear();
  lastRecorded_ = 0.0;
  notes_.Clear();
  ++generation_;
}

bool LogAnnotations::Take(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  std::optional<RecordedEvent> event = ParseEventsLine(line);
  if (!event || !ShownOnChart(event->kind)) return false;
  if (!Keep(std::move(*event))) return false;
  ++generation_;
  return true;
}

bool LogAnnotations::Keep(RecordedEvent event) {
  if (event.kind.rfind("NOTE", 0) == 0) return notes_.Take(event);
  lastRecorded_ = std::max(lastRecorded_, event.time);
  events_.push_back(std::move(event));
  return true;
}

std::vector<EventPeriod> LogAnnotations::Periods(DateTime end) const {
  return PeriodsOf(events_, end);
}

bool LogAnnotations::AnyOpen() const {
  // The end only stretches open periods and leaves their flag alone, so minus infinity serves
  // here.
  for (const EventPeriod& period : PeriodsOf(events_, -std::numeric_limits<double>::infinity())) {
    if (period.open) return true;
  }
  return false;
}

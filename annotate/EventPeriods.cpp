// The alarm's and the meter's periods from the events file's lines.
#include "annotate/EventPeriods.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// A period going on is held by its place among the periods; none is going on at kNone.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

class Periods {
 public:
  void Open(EventPeriod::Kind kind, DateTime from, std::size_t& slot) {
    slot = periods_.size();
    periods_.push_back({kind, from, from, true});
  }
  void Close(std::size_t& slot, DateTime at) {
    if (slot == kNone) return;
    EventPeriod& period = periods_[slot];
    period.to = std::max(period.from, at);
    period.open = false;
    slot = kNone;
  }
  EventPeriod& At(std::size_t slot) { return periods_[slot]; }
  std::vector<EventPeriod> Done(DateTime end) {
    for (EventPeriod& period : periods_) {
      if (period.open) period.to = std::max(period.from, end);
    }
    std::stable_sort(periods_.begin(), periods_.end(),
                     [](const EventPeriod& a, const EventPeriod& b) { return a.from < b.from; });
    return std::move(periods_);
  }

 private:
  std::vector<EventPeriod> periods_;
};

// When the meter last answered, as its line has it; the line's own time when it says none.
DateTime SinceOf(const RecordedEvent& event) {
  if (!event.fields.empty()) {
    if (const auto since = DetailValue(event.fields[0], "since")) {
      if (const std::optional<DateTime> time = ParseEventsTime(*since, 'T')) return *time;
    }
  }
  return event.time;
}

}  // namespace

std::vector<EventPeriod> PeriodsOf(const std::vector<RecordedEvent>& events, DateTime end) {
  Periods periods;
  std::size_t alarm = kNone;
  std::size_t silence = kNone;
  DateTime silenceSince = 0.0;
  for (const RecordedEvent& event : events) {
    const std::string& kind = event.kind;
    if (kind == "ALARM-HIGH" || kind == "ALARM-LOW") {
      // High to low (or back) ends one period where the next begins.
      periods.Close(alarm, event.time);
      periods.Open(
          kind == "ALARM-HIGH" ? EventPeriod::Kind::AlarmHigh : EventPeriod::Kind::AlarmLow,
          event.time, alarm);
    } else if (kind == "ALARM-CLEAR") {
      periods.Close(alarm, event.time);
    } else if (kind == "METER-SILENT" || kind == "METER-GONE") {
      const DateTime since = SinceOf(event);
      const auto meterKind =
          kind == "METER-GONE" ? EventPeriod::Kind::MeterGone : EventPeriod::Kind::MeterSilent;
      if (silence != kNone && since == silenceSince) {
        // The same silence told again as the device went: it is one period, of the worse kind.
        if (meterKind == EventPeriod::Kind::MeterGone) periods.At(silence).kind = meterKind;
        continue;
      }
      periods.Close(silence, since);
      silenceSince = since;
      periods.Open(meterKind, since, silence);
    } else if (kind == "METER-BACK") {
      periods.Close(silence, event.time);
    } else if (kind == "PROGRAM-START" || kind == "PROGRAM-END") {
      periods.Close(alarm, event.time);
      periods.Close(silence, event.time);
    }
  }
  return periods.Done(end);
}

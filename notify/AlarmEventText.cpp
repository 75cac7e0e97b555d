// The words of alarm events, for the desktop and for the events file.
#include "notify/AlarmEventText.h"

#include <charconv>
#include <ctime>

#include "notify/EventsTime.h"

namespace {

// Turns one alarm event into a notification's summary, its body or a tab-separated line for the
// events file. The three public writers each switch on the event's kind and use the fields that
// matter for it: reading and threshold for alarms, the start of the silence and the port for the
// meter. Times go through one strftime helper, with a form for people and one without blanks for
// the file's details. Nothing is kept between calls.
std::string Formatted(DateTime time, const char* format) {
  const std::tm local = LocalFromDateTime(time);
  char text[32] = {};
  // strftime returns the length without the terminator, or 0 when the text does not fit. The
  // longer format used here takes 19 characters for a four-digit year, well within the 32.
  const std::size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

std::string ClockTime(DateTime time) { return Formatted(time, "%H:%M:%S"); }
// In the events file's details, where a blank separates the pairs.
std::string DetailTime(DateTime time) { return Formatted(time, "%Y-%m-%dT%H:%M:%S"); }

// Whatever is not Low reads as high, None included, so this is asked only for a clear, whose ended
// state is High or Low.
const char* SideOf(AlarmLevel state) { return state == AlarmLevel::Low ? "low" : "high"; }

}  // namespace

std::string ReadingText(double value) {
  char text[32] = {};
  // to_chars writes no terminator, so the text's length comes from the end pointer. The shortest
  // form of a double is at most 24 characters: 21.5 gives "21.5" and 20.0 gives "20".
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end.ptr);
}

std::string NotificationSummary(const AlarmEvent& event) {
  const std::string reading = ReadingText(event.reading);
  const std::string threshold = std::to_string(event.threshold);
  switch (event.kind) {
    case AlarmEvent::Kind::AlarmHigh:
      return "Temperature HIGH: " + reading + " (high threshold " + threshold + ") at " +
             ClockTime(event.time);
    case AlarmEvent::Kind::AlarmLow:
      return "Temperature LOW: " + reading + " (low threshold " + threshold + ") at " +
             ClockTime(event.time);
    case AlarmEvent::Kind::AlarmClear:
      return std::string("Temperature alarm cleared: ") + reading + " (" + SideOf(event.cleared) +
             " threshold " + threshold + ") at " + ClockTime(event.time);
    // The meter's two losses give the start of the silence, not the time of the event, which comes
    // later by more than the minutes set: silent from 10:00:00 and told at 10:01:05, the summary
    // says 10:00:00.
    case AlarmEvent::Kind::MeterSilent:
      return "Meter not answering since " + ClockTime(event.since);
    case AlarmEvent::Kind::MeterGone:
      return "Meter disconnected since " + ClockTime(event.since);
    case AlarmEvent::Kind::MeterBack:
      return "Meter answering again at " + ClockTime(event.time);
  }
  // Each kind returns above. Without a default case the compiler can warn when a new kind is not
  // handled here.
  return {};
}

std::string NotificationBody(const AlarmEvent& event) {
  const std::string reading = ReadingText(event.reading);
  const std::string threshold = std::to_string(event.threshold);
  const std::string at = EventsTime(event.time);
  switch (event.kind) {
    case AlarmEvent::Kind::AlarmHigh:
      return "The temperature " + reading + " has reached the high alarm threshold " + threshold +
             " at " + at + ". The logger goes on recording.";
    case AlarmEvent::Kind::AlarmLow:
      return "The temperature " + reading + " has reached the low alarm threshold " + threshold +
             " at " + at + ". The logger goes on recording.";
    case AlarmEvent::Kind::AlarmClear:
      return "The temperature " + reading + " is back inside the alarm thresholds at " + at + ".";
    case AlarmEvent::Kind::MeterSilent:
      return "The meter has not answered since " + EventsTime(event.since) +
             ": no readings are being recorded. Check its cable and power.";
    case AlarmEvent::Kind::MeterGone:
      return "The meter's port " + event.port + " has been gone since " + EventsTime(event.since) +
             ": no readings are being recorded. Reconnect the meter; the logger takes it up again.";
    case AlarmEvent::Kind::MeterBack:
      return "The meter answers again at " + at + ", silent since " + EventsTime(event.since) +
             ". Readings are being recorded.";
  }
  return {};
}

std::string EventsFileLine(const AlarmEvent& event) {
  std::string kind;
  std::string details;
  switch (event.kind) {
    case AlarmEvent::Kind::AlarmHigh:
      kind = "ALARM-HIGH";
      details =
          "reading=" + ReadingText(event.reading) + " threshold=" + std::to_string(event.threshold);
      break;
    case AlarmEvent::Kind::AlarmLow:
      kind = "ALARM-LOW";
      details =
          "reading=" + ReadingText(event.reading) + " threshold=" + std::to_string(event.threshold);
      break;
    case AlarmEvent::Kind::AlarmClear:
      kind = "ALARM-CLEAR";
      // The side reached is itself the key, in place of "threshold": a reading of 28.5 after a
      // high alarm at 30 gives "reading=28.5 high=30".
      details = "reading=" + ReadingText(event.reading) + " " + SideOf(event.cleared) + "=" +
                std::to_string(event.threshold);
      break;
    case AlarmEvent::Kind::MeterSilent:
      kind = "METER-SILENT";
      details = "since=" + DetailTime(event.since);
      break;
    case AlarmEvent::Kind::MeterGone:
      kind = "METER-GONE";
      details = "since=" + DetailTime(event.since) + " port=" + event.port;
      break;
    case AlarmEvent::Kind::MeterBack:
      kind = "METER-BACK";
      details = "since=" + DetailTime(event.since);
      break;
  }
  // The first column is when the event was raised; for the meter's kinds the start of the silence
  // stands in the details.
  return EventsTime(event.time) + "\t" + kind + "\t" + details + "\n";
}

// The decision of which alarm and meter events to send.
#include "notify/AlarmEvents.h"

namespace {

constexpr double kMinutesPerDay = 24.0 * 60.0;

}  // namespace

std::optional<AlarmEvent> AlarmEventDecider::Sample(AlarmLevel state, double reading,
                                                    int32_t threshold, DateTime time) {
  if (state == state_) return std::nullopt;
  AlarmEvent event;
  event.time = time;
  event.reading = reading;
  switch (state) {
    case AlarmLevel::High:
      event.kind = AlarmEvent::Kind::AlarmHigh;
      event.threshold = threshold;
      break;
    case AlarmLevel::Low:
      event.kind = AlarmEvent::Kind::AlarmLow;
      event.threshold = threshold;
      break;
    case AlarmLevel::None:
      // A clear names the threshold that had been reached, the one the reading is back from.
      event.kind = AlarmEvent::Kind::AlarmClear;
      event.threshold = threshold_;
      event.cleared = state_;
      break;
  }
  state_ = state;
  threshold_ = threshold;
  return event;
}

void AlarmEventDecider::Silent(DateTime since) {
  if (!silentSince_) silentSince_ = since;
}

void AlarmEventDecider::Gone(const std::string& port, DateTime since) {
  port_ = port;
  Silent(since);
}

std::optional<AlarmEvent> AlarmEventDecider::Tick(DateTime now) {
  if (!silentSince_ || silenceTold_) return std::nullopt;
  // A clock set back makes the silence no shorter than nothing.
  if ((now - *silentSince_) * kMinutesPerDay <= silenceMinutes_) return std::nullopt;
  silenceTold_ = true;
  AlarmEvent event;
  event.kind = port_.empty() ? AlarmEvent::Kind::MeterSilent : AlarmEvent::Kind::MeterGone;
  event.time = now;
  event.since = *silentSince_;
  event.port = port_;
  return event;
}

std::optional<AlarmEvent> AlarmEventDecider::Answered(DateTime now) {
  const bool told = silenceTold_;
  const DateTime since = silentSince_.value_or(now);
  silentSince_.reset();
  silenceTold_ = false;
  port_.clear();
  if (!told) return std::nullopt;
  AlarmEvent event;
  event.kind = AlarmEvent::Kind::MeterBack;
  event.time = now;
  event.since = since;
  return event;
}

// Which alarm events to send: from the alarm state of each sample shown and the meter's
// silence or disconnection, at most one event per change, never one per sample. No bus, no
// file: the decision alone, so it can be tested without either.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/DateTime.h"
#include "core/AlarmLevel.h"

struct AlarmEvent {
  enum class Kind { AlarmHigh, AlarmLow, AlarmClear, MeterSilent, MeterGone, MeterBack };
  Kind kind = Kind::AlarmClear;
  DateTime time = 0.0;
  // The alarm's: the reading and the threshold it reached (for a clear, the one it had reached).
  double reading = 0.0;
  int32_t threshold = 0;
  // For a clear, the state it ends.
  AlarmLevel cleared = AlarmLevel::None;
  // The meter's: since when it has not answered, and the port of a meter gone.
  DateTime since = 0.0;
  std::string port;
};

class AlarmEventDecider {
 public:
  explicit AlarmEventDecider(int silenceMinutes = 1) { SetSilenceMinutes(silenceMinutes); }

  // Less than a minute would tell of every slow reply; the option's own lower bound.
  void SetSilenceMinutes(int minutes) { silenceMinutes_ = minutes < 1 ? 1 : minutes; }
  int SilenceMinutes() const { return silenceMinutes_; }

  // A sample shown with its alarm state; an event only when the state differs from the last.
  std::optional<AlarmEvent> Sample(AlarmLevel state, double reading, int32_t threshold,
                                   DateTime time);

  // The meter has not answered since `since`; repeated calls keep the first `since`.
  void Silent(DateTime since);
  // The meter's device has gone, from `port`; it is silent from `since` if it was not already.
  void Gone(const std::string& port, DateTime since);
  // The meter's device is back; it is silent still until it answers.
  void Returned() { port_.clear(); }
  // Time passes: one event once the silence has lasted longer than the minutes set.
  std::optional<AlarmEvent> Tick(DateTime now);
  // A reply: the meter's return is an event only if its silence was one.
  std::optional<AlarmEvent> Answered(DateTime now);

  bool IsSilent() const { return silentSince_.has_value(); }
  AlarmLevel State() const { return state_; }

 private:
  AlarmLevel state_ = AlarmLevel::None;
  int32_t threshold_ = 0;
  int silenceMinutes_ = 1;
  std::optional<DateTime> silentSince_;
  std::string port_;
  bool silenceTold_ = false;
};

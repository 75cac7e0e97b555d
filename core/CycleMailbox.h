// The acquisition worker's way to the window. The worker never touches a widget and never
// waits for the window: it posts what each cycle means to show, in the order of the cycle,
// and the window takes the events out on its own thread. A modal dialog open on the window's
// thread delays them but loses none.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "base/DateTime.h"
#include "core/WakeChannel.h"

// One thing a cycle means the window to do. Made by the named constructors below, one for each
// kind, so that a kind always carries the fields it is read with.
struct CycleEvent {
  enum class Kind {
    Beep,          // the meter did not answer
    TimeWindow,    // move the time axis for a sample taken at `time`
    Sample,        // show `reading`, plot `value` at `time`, evaluate the alarm; the log's
                   // record `count`
    Problem,       // something failed in the cycle; `message` tells the user, once per kind
    Notice,        // something the user should know that is not a failure
    Resting,       // the worker has stopped at a safe point and waits to be resumed
    Disconnected,  // the device at `message`, a port path, has gone; it is looked for again
    Reconnected,   // the device at `message` is back and measuring goes on
  };

  static CycleEvent Beep() { return {.kind = Kind::Beep}; }
  static CycleEvent TimeWindow(DateTime time) { return {.kind = Kind::TimeWindow, .time = time}; }
  static CycleEvent Sample(DateTime time, std::string reading, double value, int32_t count) {
    return {.kind = Kind::Sample,
            .time = time,
            .reading = std::move(reading),
            .value = value,
            .count = count};
  }
  static CycleEvent Problem(std::string message) {
    return {.kind = Kind::Problem, .message = std::move(message)};
  }
  static CycleEvent Notice(std::string message) {
    return {.kind = Kind::Notice, .message = std::move(message)};
  }
  static CycleEvent Resting() { return {.kind = Kind::Resting}; }
  static CycleEvent Disconnected(std::string port) {
    return {.kind = Kind::Disconnected, .message = std::move(port)};
  }
  static CycleEvent Reconnected(std::string port) {
    return {.kind = Kind::Reconnected, .message = std::move(port)};
  }

  Kind kind;
  DateTime time = 0.0;
  std::string reading{};
  double value = 0.0;
  int32_t count = 0;
  std::string message{};
};

class CycleMailbox {
 public:
  void Post(CycleEvent event);
  // The oldest event not yet taken.
  std::optional<CycleEvent> Take();

  // Readable whenever events wait; the window watches it. Reading it (Acknowledge) resets it.
  int WakeFd() const { return wake_.Fd(); }
  void Acknowledge() { wake_.Drain(); }

 private:
  WakeChannel wake_{"worker's"};
  std::mutex mutex_;
  std::deque<CycleEvent> events_;
};

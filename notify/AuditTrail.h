// The audit trail: who changed what and when, in the events file beside the log. The window
// tells it where each thing is taken: a reading taken with the settings in force, a hold, a
// resume, the log saved under another name, the program's start and end. Each line names the
// user the program runs as.
#pragma once

#include <optional>
#include <string>

#include "base/DateTime.h"
#include "notify/AuditLines.h"
#include "notify/MeasuringSettings.h"

class Clock;
class EventsWriter;

class AuditTrail {
 public:
  // `user` is named in every line (LoginName), `version` in the start and the end. Made as
  // the program starts: its start is stamped with this moment.
  AuditTrail(Clock& clock, EventsWriter& events, std::string user, std::string version);

  const std::string& User() const { return user_; }

  // Written once start-up is through (the settings loaded, a log named on the command line
  // opened), so that it goes beside the log the run is on; stamped with the time the trail was
  // made, before any box start-up showed waited for the user.
  void ProgramStarted();
  // Written once, and only after ProgramStarted: a run that told no start (a copy that cannot
  // record in its folder) tells no end either, so that a start without an end still means a
  // run that did not end normally.
  void ProgramEnded(ProgramEnding how);

  // Measuring starts with the settings `inForce`: what readings take later is compared with
  // them. Changes made before are not written.
  void MeasuringStarted(const MeasuringSettings& inForce);
  // A reading taken at `time` goes by the settings `inForce`: each that differs from what the
  // reading before went by is written, stamped with this reading's time, since this is when
  // the measurement takes it up. Nothing before MeasuringStarted.
  void ReadingTaken(const MeasuringSettings& inForce, DateTime time);

  void Held();
  void Resumed();
  // The current log, `from`, was saved as `to`, which is the current log now.
  void SavedAs(const std::string& from, const std::string& to);

 private:
  Clock& clock_;
  EventsWriter& events_;
  std::string user_;
  std::string version_;
  DateTime startedAt_;
  std::optional<MeasuringSettings> taken_;
  bool started_ = false;
  bool ended_ = false;
};

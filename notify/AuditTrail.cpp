// The audit trail's lines, written as the window takes each change.
#include "notify/AuditTrail.h"

#include <utility>

#include "core/Clock.h"
#include "notify/EventsWriter.h"

// Turns each call into one line from the AuditLines builders and hands it to the writer. Setting
// changes are found by comparing a reading's settings with taken_, which stays empty until
// MeasuringStarted fills it. The start's time is read here, in the constructor, while the other
// lines take theirs when the call comes or from the reading.
AuditTrail::AuditTrail(Clock& clock, EventsWriter& events, std::string user, std::string version)
    : clock_(clock),
      events_(events),
      user_(std::move(user)),
      version_(std::move(version)),
      startedAt_(clock.Now()) {}

void AuditTrail::ProgramStarted() {
  started_ = true;
  events_.Write(ProgramStartLine(startedAt_, user_, version_));
}

void AuditTrail::ProgramEnded(ProgramEnding how) {
  if (!started_ || ended_) return;
  ended_ = true;
  events_.Write(ProgramEndLine(clock_.Now(), user_, version_, how));
}

void AuditTrail::MeasuringStarted(const MeasuringSettings& inForce) { taken_ = inForce; }

void AuditTrail::ReadingTaken(const MeasuringSettings& inForce, DateTime time) {
  if (!taken_) return;
  // TakeSettings also brings taken_ up to date, so a high threshold moved from 30 to 35 gives a
  // line at the next reading and none at the one after.
  for (const SettingChange& change : TakeSettings(*taken_, inForce)) {
    events_.Write(SettingLine(time, user_, change.setting, change.from, change.to));
  }
}

void AuditTrail::Held() { events_.Write(HoldLine(clock_.Now(), user_)); }

void AuditTrail::Resumed() { events_.Write(ResumeLine(clock_.Now(), user_)); }

void AuditTrail::SavedAs(const std::string& from, const std::string& to) {
  events_.Write(SavedAsLine(clock_.Now(), user_, from, to));
}

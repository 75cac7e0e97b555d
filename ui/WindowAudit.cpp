// The window's side of the audit trail: the writer of the events file it shares with the
// alarm's watch, who runs the program, and what measuring goes by at each reading. The places
// where a change is taken tell the trail themselves (Measurement.cpp, SaveAsCommand.cpp,
// Ending.cpp).
#include <fcntl.h>

#include "core/LoggerState.h"
#include "core/WindowLength.h"
#include "files/LogFile.h"
#include "files/LogLock.h"
#include "files/PosixFile.h"
#include "notify/AuditTrail.h"
#include "notify/EventsWriter.h"
#include "notify/LoginName.h"
#include "ui/AlarmDecision.h"
#include "ui/ProgramVersion.h"
#include "ui/RS_23.h"

void TForm1::CreateAuditTrail() {
  eventsWriter_ = std::make_unique<EventsWriter>();
  audit_ = std::make_unique<AuditTrail>(clock_, *eventsWriter_, LoginName(), kProgramVersion);
}

void TForm1::RecordProgramStart() {
  if (!LogIsAnotherCopys()) audit_->ProgramStarted();
}

bool TForm1::LogIsAnotherCopys() const {
  // While measuring, a probe of our own would meet the lock this run holds.
  if (!replaying_) return !logIsOurs_;
  // A log opened to view may be one another copy is recording into.
  UniqueFd fd;
  return OpenRegularFd(LogFile.Bound().c_str(), O_RDONLY, 0, fd) == 0 && LockedElsewhere(fd.Get());
}

MeasuringSettings TForm1::SettingsInForce() const {
  MeasuringSettings settings;
  settings.alarmOn = alarmDecision_->On();
  settings.high = alarmDecision_->High();
  settings.low = alarmDecision_->Low();
  // The parts as last stored, which the worker's pause goes by: a part that holds no integer
  // leaves the last good one in force.
  settings.intervalSeconds =
      (int64_t{LoggerState.MinutePartMs} + int64_t{LoggerState.SecondPartMs}) / 1000;
  settings.showGraph = CheckBox1->isChecked();
  settings.floating = CheckBox2->isChecked();
  int32_t length = 0;
  if (TryWindowLength(Edit10->text().toStdString(), length)) settings.windowLength = length;
  return settings;
}

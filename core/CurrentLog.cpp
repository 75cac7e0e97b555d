#include "core/CurrentLog.h"

#include "core/LogSeal.h"
#include "core/LoggerState.h"

// The log's name is the window thread's to change, and only while no cycle runs.

DefaultLogStart CreateDefaultLog() {
  CheckMeasuringFieldsOwned();
  LoggerState.LogFileName = kDefaultLogName;
  DefaultLogStart start = LogFile.StartDefault();
  if (!start.ours || !start.notKept.empty()) {
    // Not emptied: this run's records are not ours to seal, or follow the previous run's.
    EndLogSeal();
    return start;
  }
  if (!start.keptAs.empty()) start.sealNotKept = KeepLogSealWith(kDefaultLogName, start.keptAs);
  BeginLogSeal(kDefaultLogName);
  return start;
}

void WriteLogHeader(DateTime now) {
  const std::string header = LogFile.WriteHeader(now);
  SealLogLines(LoggerState.LogFileName, header);
  (void)FlushLogSeal();  // a failure is told with the first cycle's
}

void SaveLogAs(const std::string& name) {
  CheckMeasuringFieldsOwned();
  LoggerState.SaveAsFileName = name;
  const std::string from = LoggerState.LogFileName;
  LogFile.SaveAs(name);
  LoggerState.LogFileName = name;
  const std::string sealFailure = CopyLogSeal(from, name);
  if (!sealFailure.empty()) throw LogFileError(LogFileError::Kind::Other, sealFailure);
}

void MakeCurrentLog(const std::string& name) {
  CheckMeasuringFieldsOwned();
  if (name != LoggerState.LogFileName) EndLogSeal();
  LoggerState.LogFileName = name;
  LogFile.Bind(name);
}

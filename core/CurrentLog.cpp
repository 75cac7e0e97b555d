#include "core/CurrentLog.h"

#include "core/LoggerState.h"

// The log's name is the window thread's to change, and only while no cycle runs.

DefaultLogStart CreateDefaultLog() {
  CheckMeasuringFieldsOwned();
  LoggerState.LogFileName = kDefaultLogName;
  return LogFile.StartDefault();
}

void WriteLogHeader(DateTime now) { LogFile.WriteHeader(now); }

void SaveLogAs(const std::string& name) {
  CheckMeasuringFieldsOwned();
  LoggerState.SaveAsFileName = name;
  LogFile.SaveAs(name);
  LoggerState.LogFileName = name;
}

void MakeCurrentLog(const std::string& name) {
  CheckMeasuringFieldsOwned();
  LoggerState.LogFileName = name;
  LogFile.Bind(name);
}

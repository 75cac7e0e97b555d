#include "core/CurrentLog.h"

#include "core/LoggerState.h"

DefaultLogStart CreateDefaultLog() {
  LoggerState.LogFileName = kDefaultLogName;
  return LogFile.StartDefault();
}

void WriteLogHeader(DateTime now) { LogFile.WriteHeader(now); }

void SaveLogAs(const std::string& name) {
  LoggerState.SaveAsFileName = name;
  LogFile.SaveAs(name);
  LoggerState.LogFileName = name;
}

void MakeCurrentLog(const std::string& name) {
  LoggerState.LogFileName = name;
  LogFile.Bind(name);
}

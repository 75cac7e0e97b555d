// The current log: LoggerState.LogFileName and the one log handle bound to it, always changed
// together. The window and discovery work on the log through these.
#pragma once

#include <string>

#include "base/DateTime.h"
#include "files/LogFile.h"

// Makes the default log "qez1.txt" the current log, after keeping the previous run's readings
// in it; see TLogFile::StartDefault.
DefaultLogStart CreateDefaultLog();

// Appends the two header lines to the current log.
void WriteLogHeader(DateTime now);

// Records `name` as the last save-as choice, copies the current log there and makes the copy
// the current log. On failure the current log stays as it was.
void SaveLogAs(const std::string& name);

// Makes `name` the current log without touching any file: a replayed log, or a log that is
// about to be started anew.
void MakeCurrentLog(const std::string& name);

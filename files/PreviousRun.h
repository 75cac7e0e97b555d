// The readings a previous run left in the default log. The default log is emptied at every
// start, as users know; what a run recorded in it is first kept under a name that says when it
// was recorded, in the same folder, so that a restart never destroys a recording.
#pragma once

#include <string>

#include "base/DateTime.h"

// True when the log open on `fd` holds anything but nothing or a bare header (the header of a
// run that recorded nothing): readings of an earlier run, or bytes that are not ours to drop.
// Reads from the start of the file. Throws LogFileError, naming `name`, when it cannot be read.
bool HoldsPreviousRun(int fd, const std::string& name);

// When the run in the log open on `fd` ended: its header's date plus its last record's time,
// counting the midnights passed between its records as the log's replay does; the file's
// modification time when either cannot be read.
DateTime EndOfRun(int fd, const std::string& name);

// The name a run of the log `logName` that ended at `end` is kept under, beside it:
// "qez1-2026-12-11_14-05-09.txt" for "qez1.txt", with "-2", "-3"... before the extension for
// the second, third... `attempt` (from 0) when the names before it are taken.
std::string KeptRunName(const std::string& logName, DateTime end, int attempt);

// Copies the log open on `fd` (read from its start) to a new file beside `logName`, named by
// KeptRunName, never replacing a file, with the log's modification time; synced to disk with
// its folder before returning its name. Nothing is left behind on failure. Throws LogFileError.
std::string KeepPreviousRun(int fd, const std::string& logName);

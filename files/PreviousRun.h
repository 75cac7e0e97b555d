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

// When the run in the log open on `fd` ended: its last record's time on the day, of the one
// before or after the file's modification time or that time's own, nearest that time (never
// before the header's date); the modification time itself when no record's time can be read.
// Reads only the header and the file's tail, so it costs the same after a month as after a
// minute.
DateTime EndOfRun(int fd);

// The name a run of the log `logName` that ended at `end` is kept under, beside it:
// "qez1-2026-12-11_14-05-09.txt" for "qez1.txt", with "-2", "-3"... before the extension for
// the second, third... `attempt` (from 0) when the names before it are taken.
std::string KeptRunName(const std::string& logName, DateTime end, int attempt);

// Gives the log open on `fd` (at `logName`) a second name beside it, by KeptRunName, never
// replacing a file, and syncs the folder before returning that name. The log's own name must then
// be given a new file (the two names are one file until then). Where the file system has no
// second names, the log is copied instead (read from its start, with its modification time,
// synced). Nothing is left behind on failure. Throws LogFileError.
std::string KeepPreviousRun(int fd, const std::string& logName);

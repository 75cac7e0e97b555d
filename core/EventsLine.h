// The events file beside the current log ("qez1.events.txt" for "qez1.txt"): every line the
// program adds to it, the alarm's and the audit trail's alike, goes through here, so that each
// is sealed with the log's records in the order it was written.
#pragma once

#include <string>

// Appends `line`, which ends in '\n', to the current log's events file, making the file if it
// is not there. Only a regular file is written, never through a symbolic link. Returns an
// empty string on success, else what failed, worded for the user: writing the line, or
// sealing it (the line is then written, and sealed by the next flush that can).
std::string AppendEventsLine(const std::string& line);

// The events file beside the current log ("qez1.events.txt" for "qez1.txt"): every line the
// program adds to it, the alarm's and the audit trail's alike, goes through here, so that each
// is sealed with the log's records in the order it was written.
#pragma once

#include <cstddef>
#include <string>

// Appends `line`, which ends in '\n', to the current log's events file, making the file if it
// is not there. Only a regular file is written, never through a symbolic link. A line that
// cannot be written (a full disk) is held back, with any before it, and written in order by
// the next call that can, or by CatchUpEventsLines. Returns an empty string on success, else
// what failed, worded for the user: writing the line, or sealing it (the line is then
// written, and sealed by the next flush that can).
std::string AppendEventsLine(const std::string& line);

// Writes the lines held back, if any; the measuring cycle calls it so that they do not wait
// for the next event. Returns what failed, or an empty string.
std::string CatchUpEventsLines();
std::size_t EventsLinesHeldBack();

// The events file beside the log: each alarm and meter event appended as one line, so what
// happened overnight can be read in the morning. The log's own bytes are never touched.
#pragma once

#include <string>

#include "files/FileNames.h"
#include "notify/AlarmEvents.h"


// Appends the event's line to `path`, making the file if it is not there. Only a regular file
// is written: a symbolic link, a named pipe or a device there is refused, never followed or
// waited on. Returns an empty string on success, else what failed, worded for the user.
std::string AppendEvent(const std::string& path, const AlarmEvent& event);

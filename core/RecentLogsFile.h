// The list of recent logs across starts, in the user's configuration
// (~/.config/templogger/recent.conf, core/ConfigFile.h). Read again before every change, so
// that two copies of the logger add to one list rather than each keeping its own.
#pragma once

#include <string>

#include "core/ConfigFile.h"
#include "core/RecentLogs.h"

// The list as stored; none when there is none. A file that cannot be read (a link, a named
// pipe) is left alone, and standard error says so, once.
RecentLogs LoadRecentLogs();
// Stores the list, the file replaced whole; what failed when it was left as it was.
ConfigTrouble SaveRecentLogs(const RecentLogs& logs);

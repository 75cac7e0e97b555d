// The user's choices for alarms that reach a person: desktop notifications, a sound, and how
// long the meter may be silent before it is told. Kept in the user's configuration directory
// (~/.config/templogger/options.conf, core/ConfigFile.h), apart from the settings file of the
// window's design.
#pragma once

#include <string>

#include "core/ConfigFile.h"

struct AlarmOptions {
  bool notifications = true;
  bool sound = false;
  int silenceMinutes = 1;
};

inline constexpr int kMinSilenceMinutes = 1;
inline constexpr int kMaxSilenceMinutes = 1440;

// The stored choices, or the defaults for those never stored; a number of minutes out of
// range is brought into it. A file that cannot be read (a link, a named pipe) is left alone,
// the defaults apply, and standard error says so, once.
AlarmOptions LoadAlarmOptions();
// Stores the choices, the file replaced whole; what failed when it was left as it was.
ConfigTrouble SaveAlarmOptions(const AlarmOptions& options);
// The options file's path.
std::string AlarmOptionsFile();

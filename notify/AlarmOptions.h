// The user's choices for alarms that reach a person: desktop notifications, a sound, and how
// long the meter may be silent before it is told. Kept in the user's configuration directory
// with QSettings, apart from the settings file of the window's design.
#pragma once

struct AlarmOptions {
  bool notifications = true;
  bool sound = false;
  int silenceMinutes = 1;
};

inline constexpr int kMinSilenceMinutes = 1;
inline constexpr int kMaxSilenceMinutes = 1440;

// The stored choices, or the defaults for those never stored; a number of minutes out of
// range is brought into it.
AlarmOptions LoadAlarmOptions();
void SaveAlarmOptions(const AlarmOptions& options);

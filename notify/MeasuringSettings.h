// The settings a measurement goes by, as they stand when a reading is taken, and which of them
// a reading takes up changed: the audit trail writes a line for each of those.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "notify/AuditLines.h"

struct MeasuringSettings {
  bool alarmOn = false;
  // What the alarm goes by: a threshold field that holds no whole number counts with its last
  // valid value.
  int32_t high = 0;
  int32_t low = 0;
  int64_t intervalSeconds = 0;  // min × 60 + sec, as the interval's fields give it
  bool showGraph = false;
  bool floating = false;
  // The Lenght(min) field's length, when it holds one.
  std::optional<int32_t> windowLength;
};

struct SettingChange {
  AuditedSetting setting = AuditedSetting::Alarm;
  std::string from;  // as the SETTING line writes it: "on"/"off", or a whole number
  std::string to;
  bool operator==(const SettingChange&) const = default;
};

// The settings in `now` that differ from `taken`, in the order of AuditedSetting; `taken` is
// then what is taken now. The window's length is taken only when the chart goes by it: while
// Floating is ticked and the field holds a length; otherwise the length taken before stays,
// and a length never taken is written "-".
std::vector<SettingChange> TakeSettings(MeasuringSettings& taken, const MeasuringSettings& now);

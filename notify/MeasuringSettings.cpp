// Which settings a reading takes up changed.
#include "notify/MeasuringSettings.h"

namespace {

// Compares the settings in force with those last taken and copies them into `taken` on the way, so
// a second call with the same settings finds nothing. One lambda serves the flags and another the
// numbers. The window's length has a test of its own, since it may be absent or not in use.
std::string OnOff(bool on) { return on ? "on" : "off"; }

std::string LengthText(const std::optional<int32_t>& length) {
  return length ? std::to_string(*length) : "-";
}

}  // namespace

std::vector<SettingChange> TakeSettings(MeasuringSettings& taken, const MeasuringSettings& now) {
  std::vector<SettingChange> changes;
  auto flag = [&](AuditedSetting setting, bool& was, bool is) {
    if (was != is) changes.push_back({setting, OnOff(was), OnOff(is)});
    was = is;
  };
  auto number = [&](AuditedSetting setting, auto& was, auto is) {
    // The old value is turned to text before the next line overwrites it: an interval going from
    // 60 to 90 gives "60" and "90".
    if (was != is) changes.push_back({setting, std::to_string(was), std::to_string(is)});
    was = is;
  };
  flag(AuditedSetting::Alarm, taken.alarmOn, now.alarmOn);
  number(AuditedSetting::HighThreshold, taken.high, now.high);
  number(AuditedSetting::LowThreshold, taken.low, now.low);
  number(AuditedSetting::Interval, taken.intervalSeconds, now.intervalSeconds);
  flag(AuditedSetting::ShowGraph, taken.showGraph, now.showGraph);
  flag(AuditedSetting::Floating, taken.floating, now.floating);
  // With 10 taken, a field changed to 20 while Floating is off gives nothing; once Floating is
  // ticked, the next call reports floating and then 10 to 20.
  if (now.floating && now.windowLength && now.windowLength != taken.windowLength) {
    changes.push_back({AuditedSetting::WindowLength, LengthText(taken.windowLength),
                       LengthText(now.windowLength)});
    taken.windowLength = now.windowLength;
  }
  return changes;
}

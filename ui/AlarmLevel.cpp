// The alarm's levels and the display's look at each.
#include "ui/AlarmLevel.h"

#include "base/ReadingValue.h"

namespace {

// The display's colours as the settings file and the colour picker count them.
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kSilver = 0xC0C0C0;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kWindowText = static_cast<int32_t>(0xFF000008u);

}  // namespace

std::optional<AlarmLevel> AlarmLevelOf(double value, bool alarmOn,
                                       const std::function<int32_t()>& high,
                                       const std::function<int32_t()>& low) {
  if (!IsTemperature(value)) return std::nullopt;
  // The thresholds are whole degrees; a value equal to one raises the alarm.
  if (alarmOn && value >= high()) return AlarmLevel::High;
  if (alarmOn && value <= low()) return AlarmLevel::Low;
  return AlarmLevel::None;
}

AlarmLook AlarmLookOf(AlarmLevel level) {
  switch (level) {
    case AlarmLevel::High:
      return {kRed, kWhite, true};
    case AlarmLevel::Low:
      return {kBlue, kWhite, true};
    case AlarmLevel::None:
      break;
  }
  return {kSilver, kWindowText, false};
}

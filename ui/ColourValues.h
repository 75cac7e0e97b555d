// Colour values as the settings file stores them: 32-bit colours with red in the low byte.
// Values whose high byte is FF name a system colour by its index in the low byte. The chart,
// the display and the colour picker share them.
#pragma once

#include <QColor>
#include <cstdint>

// Named colour values, red in the low byte.
namespace TColors {
inline constexpr int32_t Black = 0x000000;
inline constexpr int32_t Red = 0x0000FF;
inline constexpr int32_t Blue = 0xFF0000;
inline constexpr int32_t Silver = 0xC0C0C0;
inline constexpr int32_t White = 0xFFFFFF;
inline constexpr int32_t WindowText = static_cast<int32_t>(0xFF000008u);
// What the picker reports when nothing is selected.
inline constexpr int32_t None = static_cast<int32_t>(0xFF000000u);
}  // namespace TColors

// The colour a value stands for; system colours resolve through the application palette.
QColor ColorFromTColor(int32_t value);

// The large display's colours in each alarm state, chosen so its digits can be read whatever
// the desktop's palette: the design's colours under a light palette, and the same states made
// readable under a dark one.
#pragma once

#include <QColor>
#include <QPalette>

#include "ui/AlarmLevel.h"

struct DisplayColours {
  QColor background;
  QColor text;
};

// Relative luminance and contrast ratio as accessibility guidelines define them (1 to 21).
double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& a, const QColor& b);

// The contrast body text needs to be read with ease.
inline constexpr double kReadableContrast = 4.5;

// A palette whose windows are darker than their text.
bool IsDarkPalette(const QPalette& palette);

// Silver with the palette's window text (black where that would not read on silver), white on
// red, white on blue. Under a dark palette the red is deepened: white on the design's pure red
// reads at only 4:1.
DisplayColours DisplayColoursOf(AlarmLevel level, const QPalette& palette);

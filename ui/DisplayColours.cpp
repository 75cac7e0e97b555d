// The display's colours under light and dark palettes.
#include "ui/DisplayColours.h"

#include <algorithm>
#include <cmath>

#include "ui/ColourValues.h"

namespace {

double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Deep enough for white digits to read at 7:1, still plainly the alarm's red.
const QColor kDeepRed(0xB0, 0x00, 0x00);

}  // namespace

double RelativeLuminance(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkPalette(const QPalette& palette) {
  return RelativeLuminance(palette.color(QPalette::Window)) <
         RelativeLuminance(palette.color(QPalette::WindowText));
}

DisplayColours DisplayColoursOf(AlarmLevel level, const QPalette& palette) {
  const AlarmLook look = AlarmLookOf(level);
  DisplayColours colours{ColorFromTColor(look.background), ColorFromTColor(look.text)};
  if (look.text == TColors::WindowText) {
    // The palette's own text colour, taken from the palette the display sits in.
    colours.text = palette.color(QPalette::WindowText);
    if (ContrastRatio(colours.text, colours.background) < kReadableContrast) {
      colours.text = Qt::black;
    }
  }
  if (IsDarkPalette(palette) && level == AlarmLevel::High) colours.background = kDeepRed;
  return colours;
}

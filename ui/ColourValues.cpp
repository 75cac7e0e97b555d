// The colour a stored value stands for.
#include "ui/ColourValues.h"

#include <QApplication>
#include <QPalette>

namespace {

// Reads the application palette at each call, so a changed desktop theme shows at the next lookup.
// An index without a case here gets the window text colour.
QColor SystemColour(int index) {
  const QPalette palette = QApplication::palette();
  switch (index) {
    case 5:
      return palette.color(QPalette::Base);
    case 8:
      return palette.color(QPalette::Text);
    case 13:
      return palette.color(QPalette::Highlight);
    case 15:
      return palette.color(QPalette::Button);
    case 16:
      return palette.color(QPalette::Dark);
    default:
      return palette.color(QPalette::WindowText);
  }
}

}  // namespace

QColor ColorFromTColor(int32_t value) {
  // Unsigned, so the shift below brings in zeros: 0xFF000008 gives 0xFF and index 8, while
  // 0x0000FF gives 0 and becomes plain red.
  const auto bits = static_cast<uint32_t>(value);
  if ((bits >> 24) == 0xFF) return SystemColour(static_cast<int>(bits & 0xFF));
  return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                static_cast<int>((bits >> 16) & 0xFF));
}

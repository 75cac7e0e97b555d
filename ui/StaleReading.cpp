// The dimmed text of a stale reading.
#include "ui/StaleReading.h"

#include "ui/DisplayColours.h"

namespace {

// `share` of the way from `text` to `background`, halves rounded down.
QColor Towards(const QColor& text, const QColor& background, int share, int of) {
  auto mix = [&](int t, int b) { return t + (b - t) * share / of; };
  return QColor(mix(text.red(), background.red()), mix(text.green(), background.green()),
                mix(text.blue(), background.blue()));
}

}  // namespace

QColor DimmedText(const QColor& text, const QColor& background) {
  constexpr int kSteps = 64;
  // Contrast falls as the text nears the background: the first step from halfway back that
  // keeps enough of it.
  for (int share = kSteps / 2; share > 0; --share) {
    const QColor dimmed = Towards(text, background, share, kSteps);
    if (ContrastRatio(dimmed, background) >= kStaleContrast) return dimmed;
  }
  return text;
}

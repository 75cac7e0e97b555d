// How the display shows a reading that is old because the meter has not answered since.
#pragma once

#include <QColor>

// The contrast a stale reading keeps at least: that of large text that is still legible
// (the display's digits are large and bold).
inline constexpr double kStaleContrast = 3.0;

// Halfway between the text's colour and the background: plainly not live. Where halfway would
// fall below kStaleContrast, only as far towards the background as keeps that contrast (not at
// all where the text itself has no more).
QColor DimmedText(const QColor& text, const QColor& background);

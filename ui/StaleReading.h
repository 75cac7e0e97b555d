// How the display shows a reading that is old because the meter has not answered since.
#pragma once

#include <QColor>

// Halfway between the text's colour and the background: still legible, plainly not live.
QColor DimmedText(const QColor& text, const QColor& background);

// Captions that fit their controls whatever fonts and style the desktop has.
#pragma once

class QWidget;

// Widens every label and check box among `area`'s descendants whose caption would be cut, by
// just what the caption needs; no control moves, and none that fits changes. The design's
// widths were measured with another system's fonts and check marks, a pixel or a few too
// narrow for some captions here.
void WidenCrampedCaptions(QWidget& area);

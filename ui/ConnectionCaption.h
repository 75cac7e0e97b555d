// The connection button's caption: what the button does next, from where the measurement
// stands.
#pragma once

#include <QString>

#include "core/MeasurementSession.h"

// The design's captions are Polish, and the window opens with them when its creation stopped
// before the English texts were set.
enum class CaptionLanguage { English, Polish };

// Idle and Scanning offer to connect, Found to measure, Measuring to hold, Holding to resume.
// Only the opening caption was ever shown in Polish: every caption the button takes after a
// step is the English one, in either language. Ending is never shown: the window closes
// with the caption it had.
QString ConnectionCaption(MeasurementState state, CaptionLanguage language);

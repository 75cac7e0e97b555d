// The connection button's captions, as users have always seen them.
#include "ui/ConnectionCaption.h"

QString ConnectionCaption(MeasurementState state, CaptionLanguage language) {
  switch (state) {
    // The ampersand marks the access key, which differs by language: P in Polish, C in English.
    case MeasurementState::Idle:
    case MeasurementState::Scanning:
    case MeasurementState::Ending:
      return language == CaptionLanguage::Polish ? QStringLiteral("&Połącz")
                                                 : QStringLiteral("&Connect");
    case MeasurementState::Found:
      return QStringLiteral("&Measure");
    case MeasurementState::Measuring:
      return QStringLiteral("&Hold");
    case MeasurementState::Holding:
      return QStringLiteral("&Resume");
  }
  // Reached only by a value outside the enumerators above; the caption is then empty.
  return {};
}

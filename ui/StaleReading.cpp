// The dimmed text of a stale reading.
#include "ui/StaleReading.h"

QColor DimmedText(const QColor& text, const QColor& background) {
  return QColor((text.red() + background.red()) / 2, (text.green() + background.green()) / 2,
                (text.blue() + background.blue()) / 2);
}

// Captions that fit their controls.
#include "ui/TextsFit.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <cmath>

namespace {

// The width a control needs for its caption: a label's own hint; a check box's size less
// the room its style leaves for the text, plus the text. (A check box's hint carries a few
// pixels of slack that would grow even a box whose caption fits.)
int NeededWidth(QWidget& control) {
  auto* box = qobject_cast<QCheckBox*>(&control);
  if (!box) return control.sizeHint().width();
  QStyleOptionButton option;
  option.initFrom(box);
  option.text = box->text();
  const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
  QString text = box->text();
  text.remove(QLatin1Char('&'));
  const double need = QFontMetricsF(box->font(), box).horizontalAdvance(text);
  return box->width() + static_cast<int>(std::ceil(need)) - room.width();
}

}  // namespace

void WidenCrampedCaptions(QWidget& area) {
  // The style sheets' fonts are only known once polished.
  area.ensurePolished();
  for (QWidget* control : area.findChildren<QWidget*>()) {
    if (!qobject_cast<QLabel*>(control) && !qobject_cast<QCheckBox*>(control)) continue;
    control->ensurePolished();
    const int needed = NeededWidth(*control);
    if (needed > control->width()) control->resize(needed, control->height());
  }
}

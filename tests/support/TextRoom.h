// How much room a control's style leaves for its text, and how much a text needs, so that tests
// can tell that every text is read whole at the scale they run at.
#pragma once

#include <QCheckBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>

// The width a text takes in a widget's font, without the mnemonic's ampersand.
inline double TextWidth(const QWidget& widget, QString text) {
  text.remove(QLatin1Char('&'));
  return QFontMetricsF(widget.font(), const_cast<QWidget*>(&widget)).horizontalAdvance(text);
}

// The room the style leaves for the text of each kind of control.
inline QRect TextRoom(QWidget& widget) {
  QStyle& style = *widget.style();
  if (auto* box = qobject_cast<QCheckBox*>(&widget)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return style.subElementRect(QStyle::SE_CheckBoxContents, &option, box);
  }
  if (auto* button = qobject_cast<QPushButton*>(&widget)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return style.subElementRect(QStyle::SE_PushButtonContents, &option, button);
  }
  if (auto* field = qobject_cast<QLineEdit*>(&widget)) {
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->hasFrame() ? style.pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QMargins margins = field->textMargins();
    // A line edit keeps two pixels either side of its text.
    return style.subElementRect(QStyle::SE_LineEditContents, &option, field)
        .marginsRemoved(margins)
        .adjusted(2, 0, -2, 0);
  }
  if (auto* label = qobject_cast<QLabel*>(&widget)) return label->contentsRect();
  if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title =
        style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    return QRect(title.left(), title.top(), group->width() - title.left(), title.height());
  }
  return widget.rect();
}

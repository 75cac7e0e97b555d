// The named colours of the plot-line picker.
#include "ui/ColorBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

namespace {

struct NamedColour {
  int32_t value;
  const char* name;
};

// The sixteen basic colours, four extended ones and the system colours that make sense for
// a line; the scroll-bar colour is left out because its value is the "no colour" value.
constexpr NamedColour kColours[] = {
    {0x000000, "Black"},
    {0x000080, "Maroon"},
    {0x008000, "Green"},
    {0x008080, "Olive"},
    {0x800000, "Navy"},
    {0x800080, "Purple"},
    {0x808000, "Teal"},
    {0x808080, "Gray"},
    {0xC0C0C0, "Silver"},
    {0x0000FF, "Red"},
    {0x00FF00, "Lime"},
    {0x00FFFF, "Yellow"},
    {0xFF0000, "Blue"},
    {0xFF00FF, "Fuchsia"},
    {0xFFFF00, "Aqua"},
    {0xFFFFFF, "White"},
    {0xC0DCC0, "Money Green"},
    {0xF0CAA6, "Sky Blue"},
    {0xF0FBFF, "Cream"},
    {0xA4A0A0, "Medium Gray"},
    {static_cast<int32_t>(0xFF000008u), "Window Text"},
    {static_cast<int32_t>(0xFF000005u), "Window Background"},
    {static_cast<int32_t>(0xFF00000Fu), "Button Face"},
    {static_cast<int32_t>(0xFF00000Du), "Highlight"},
    {static_cast<int32_t>(0xFF000010u), "Button Shadow"},
};

// The popup list is wider than the narrow box, so that the names can be read.
constexpr int kListWidth = 140;

// Drawn at the screen's resolution, so that it stays sharp on a scaled desktop.
QIcon Swatch(const QColor& colour) {
  const qreal ratio = qApp->devicePixelRatio();
  QPixmap pixmap(QSize(16, 10) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(colour);
  QPainter painter(&pixmap);
  painter.setPen(QPen(Qt::black, 0));
  painter.drawRect(
      QRectF(0, 0, 16, 10).adjusted(0.5 / ratio, 0.5 / ratio, -0.5 / ratio, -0.5 / ratio));
  return QIcon(pixmap);
}

}  // namespace

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent) {
  const QSignalBlocker quiet(this);
  for (const NamedColour& c : kColours) {
    addItem(Swatch(ColorFromTColor(c.value)), QString::fromLatin1(c.name), c.value);
  }
  setIconSize(QSize(16, 10));
  view()->setMinimumWidth(kListWidth);
  SetSelected(TColors::Red);
}

int32_t TColorBox::Selected() const {
  return currentIndex() < 0 ? TColors::None : currentData().toInt();
}

void TColorBox::SetSelected(int32_t value) {
  const QSignalBlocker quiet(this);
  int index = findData(value);
  if (index < 0) {
    // Saved as a number, shown in hexadecimal: the bytes are blue, green and red.
    const QString name =
        QStringLiteral("From settings 0x") + QString::number(static_cast<uint32_t>(value), 16)
                                                 .rightJustified(8, QLatin1Char('0'))
                                                 .toUpper();
    if (extra_ < 0) {
      addItem(QString(), value);
      extra_ = count() - 1;
    }
    setItemIcon(extra_, Swatch(ColorFromTColor(value)));
    setItemText(extra_, name);
    setItemData(extra_, value);
    view()->setMinimumWidth(std::max(kListWidth, view()->sizeHintForColumn(0)));
    index = extra_;
  }
  setCurrentIndex(index);
}

void TColorBox::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  option.currentIcon = QIcon();
  // The box's frame from the style, its arrow drawn narrow at the right and the colour in all
  // the rest: the style's own arrow button would take most of this narrow box.
  option.subControls = QStyle::SC_ComboBoxFrame;
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect inside = rect().adjusted(3, 3, -3, -3);
  const int arrowWidth = std::min(9, inside.width() / 3);
  QStyleOption arrow(option);
  arrow.rect = QRect(inside.right() - arrowWidth + 1, inside.top(), arrowWidth, inside.height());
  painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
  if (currentIndex() < 0) return;
  const QRect swatch = inside.adjusted(0, 0, -arrowWidth - 2, 0);
  painter.fillRect(swatch, ColorFromTColor(Selected()));
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

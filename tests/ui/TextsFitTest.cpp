// Every text of the window fits the room its control gives it, in every state the control
// takes, with the fonts and the style the test runs with. Registered once at each scale factor
// the window must work at, so that rounding at a fractional or double scale shows too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/LoggerFixture.h"
#include "tests/support/TextRoom.h"
#include "ui/ColorBox.h"
#include "ui/RS_23.h"

namespace {

struct Cramped {
  std::string widget;
  std::string text;
  double need;
  int room;
};

class TextsFit : public LoggerFixture {
 protected:
  // Every text a control shows, in each of the states it takes.
  std::map<QWidget*, QStringList> Texts() {
    TForm1& f = *form;
    std::map<QWidget*, QStringList> texts;
    for (QWidget* widget : f.centralWidget()->findChildren<QWidget*>()) {
      if (auto* label = qobject_cast<QLabel*>(widget)) texts[widget] << label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts[widget] << button->text();
      if (auto* group = qobject_cast<QGroupBox*>(widget)) texts[widget] << group->title();
    }
    texts[f.OpenComm] << QStringLiteral("&Measure") << QStringLiteral("&Hold")
                      << QStringLiteral("&Resume");
    // The widest reading a meter sends, and a reading without a number.
    texts[f.Edit3] << QStringLiteral("+8888.8") << QStringLiteral("-8888.8")
                   << QStringLiteral(" ERR");
    texts[f.Edit4] << QStringLiteral("-50") << QStringLiteral("150");
    texts[f.Edit5] << QStringLiteral("-50") << QStringLiteral("150");
    texts[f.Edit10] << QStringLiteral("1440");
    texts[f.Edit1] << QStringLiteral("59");
    texts[f.Edit2] << QStringLiteral("59");
    return texts;
  }

  std::vector<Cramped> CrampedTexts() {
    std::vector<Cramped> cramped;
    for (auto& [widget, texts] : Texts()) {
      const QRect room = TextRoom(*widget);
      const double height = QFontMetricsF(widget->font(), widget).height();
      for (const QString& text : texts) {
        const double need = TextWidth(*widget, text);
        if (need > room.width() || height > room.height() + 1) {
          cramped.push_back(
              {widget->objectName().toStdString(), text.toStdString(), need, room.width()});
        }
      }
    }
    return cramped;
  }
};

std::string Describe(const std::vector<Cramped>& cramped) {
  std::ostringstream out;
  for (const Cramped& c : cramped) {
    out << c.widget << " \"" << c.text << "\": " << c.need << " px in " << c.room << "\n";
  }
  return out.str();
}

TEST_F(TextsFit, EveryTextFitsItsControl) {
  StartWindow();
  const std::vector<Cramped> cramped = CrampedTexts();
  EXPECT_TRUE(cramped.empty()) << Describe(cramped);
}

// A control the design leaves too narrow grows to the right by what its caption needs, and
// no more; nothing moves, nothing else changes, and nothing grown covers a neighbour.
TEST_F(TextsFit, OnlyCrampedControlsGrowAndByJustEnough) {
  QMainWindow plain;
  Ui::TForm1 design;
  design.setupUi(&plain);
  StartWindow();
  const std::map<QWidget*, QStringList> texts = Texts();
  int grown = 0;
  for (QWidget* drawn : design.centralwidget->findChildren<QWidget*>()) {
    if (drawn->objectName().isEmpty() || drawn->objectName().startsWith(QLatin1String("qt_")))
      continue;
    auto* widget = form->centralWidget()->findChild<QWidget*>(drawn->objectName());
    ASSERT_NE(widget, nullptr) << drawn->objectName().toStdString();
    const std::string name = widget->objectName().toStdString();
    const QRect was = drawn->geometry();
    const QRect is = widget->geometry();
    if (widget == form->Chart1 || form->Chart1->isAncestorOf(widget)) continue;
    EXPECT_EQ(is.topLeft(), was.topLeft()) << name;
    EXPECT_EQ(is.height(), was.height()) << name;
    if (is.width() == was.width()) continue;
    ++grown;
    EXPECT_GT(is.width(), was.width()) << name;
    double widest = 0;
    for (const QString& text : texts.at(widget))
      widest = std::max(widest, TextWidth(*widget, text));
    EXPECT_LT(TextRoom(*widget).width() - 1, widest) << name << ": a pixel narrower would do";
    EXPECT_TRUE(widget->parentWidget()->rect().contains(is)) << name;
    for (QObject* child : widget->parentWidget()->children()) {
      auto* sibling = qobject_cast<QWidget*>(child);
      if (sibling && sibling != widget) {
        EXPECT_FALSE(sibling->geometry().intersects(is))
            << name << " covers " << sibling->objectName().toStdString();
      }
    }
  }
  // The alarm's "ON" at least: its check mark and a text no check box here leaves room for.
  EXPECT_GE(grown, 1);
}

// What a widget shows, in the window's own pixels whatever the scale.
QImage Shown(QWidget& widget) {
  return widget.grab().toImage().scaled(widget.size(), Qt::IgnoreAspectRatio,
                                        Qt::FastTransformation);
}

// The closed colour picker shows its colour over the box beside its arrow, not a sliver
// beside a name that cannot fit.
TEST_F(TextsFit, TheColourPickerShowsItsColour) {
  StartWindow();
  form->CheckBox1->setChecked(true);
  ASSERT_TRUE(form->ColorBox1->isEnabled());
  for (const int32_t colour : {TColors::Red, TColors::Blue}) {
    form->ColorBox1->SetSelected(colour);
    const QImage shown = Shown(*form->ColorBox1);
    const QRgb want = ColorFromTColor(colour).rgb();
    QRect swatch;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        if (shown.pixel(x, y) == want) swatch |= QRect(x, y, 1, 1);
      }
    }
    EXPECT_GE(swatch.width(), shown.width() * 2 / 5) << std::hex << colour;
    EXPECT_GE(swatch.height(), shown.height() / 2) << std::hex << colour;
  }
}

// The buttons' panel is framed on all four sides by a ridge, a light and a dark line on
// each, within the window.
TEST_F(TextsFit, TheButtonsPanelIsFramedAllRound) {
  StartWindow();
  QFrame& panel = *form->Panel2;
  ASSERT_TRUE(form->centralWidget()->rect().contains(panel.geometry()));
  const QImage shown = Shown(panel);
  const int w = shown.width();
  const int h = shown.height();
  auto lightness = [&](int x, int y) { return QColor(shown.pixel(x, y)).lightness(); };
  struct Side {
    const char* name;
    QPoint outer;
    QPoint inner;
  };
  const Side sides[] = {{"left", {0, h / 2}, {1, h / 2}},
                        {"top", {w / 2, 0}, {w / 2, 1}},
                        {"right", {w - 1, h / 2}, {w - 2, h / 2}},
                        {"bottom", {w / 2, h - 1}, {w / 2, h - 2}}};
  for (const Side& side : sides) {
    EXPECT_GT(std::abs(lightness(side.outer.x(), side.outer.y()) -
                       lightness(side.inner.x(), side.inner.y())),
              40)
        << side.name;
  }
}

}  // namespace

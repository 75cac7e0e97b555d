// The Options dialog's texts are read whole at every scale factor the window must work at: its
// captions, its buttons, its group's title, each field's placeholder, and the messages under
// the fields, which wrap only between words and are never cut off at the bottom.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QSpinBox>
#include <sstream>

#include "notify/AlarmOptions.h"
#include "publish/PublishOptions.h"
#include "tests/support/EventWait.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/TestBroker.h"
#include "tests/support/TextRoom.h"
#include "ui/BrokerTryButton.h"
#include "ui/OptionsDialog.h"
#include "ui/RS_23.h"

namespace {

// Every one-line text of the dialog that its control cuts short, one line each.
std::string CutShort(OptionsDialog& dialog) {
  std::ostringstream out;
  auto check = [&](QWidget& widget, const QString& text) {
    if (text.isEmpty()) return;
    const QRect room = TextRoom(widget);
    const double need = TextWidth(widget, text);
    const double height = QFontMetricsF(widget.font(), &widget).height();
    if (need > room.width() || height > room.height() + 1) {
      out << widget.metaObject()->className() << " \"" << text.toStdString() << "\": " << need
          << "x" << height << " px in " << room.width() << "x" << room.height() << "\n";
    }
  };
  for (QWidget* widget : dialog.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&dialog)) continue;
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap()) {
      check(*label, label->text());
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      check(*button, button->text());
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      check(*group, group->title());
    } else if (auto* field = qobject_cast<QLineEdit*>(widget);
               field && !qobject_cast<QSpinBox*>(field->parentWidget())) {
      check(*field, field->placeholderText());
    }
  }
  return out.str();
}

class OptionsDialogFit : public LoggerFixture {};

// Opened over the window, as the menu opens it: its texts in the window's fonts.
TEST_F(OptionsDialogFit, EveryTextIsReadWhole) {
  StartWindow();
  OptionsDialog dialog(AlarmOptions{}, PublishOptions{}, {}, form.get());
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(CutShort(dialog), "");
  // Opened on a laptop's screen, it is wholly on it.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(dialog.frameGeometry().width(), screen.width());
  EXPECT_LE(dialog.frameGeometry().height(), screen.height());

  // A message under the broker's field, and what a try of a broker said, both whole.
  dialog.Broker()->setText(
      QString::fromStdString("mqtt://127.0.0.1:" + std::to_string(FreeLoopbackPort())));
  dialog.TryBroker()->Button()->click();
  ASSERT_TRUE(WaitUntil([&] { return !dialog.TryBroker()->Trying(); }, 10000));
  dialog.Broker()->setText(QStringLiteral("mqtt://cold-room.laboratory.lab:99999"));
  dialog.accept();
  ASSERT_TRUE(dialog.isVisible());
  for (QLabel* label : {dialog.Problem(BrokerField::Address), dialog.TryBroker()->Said()}) {
    EXPECT_TRUE(label->isVisibleTo(&dialog));
    EXPECT_GE(label->height(), label->heightForWidth(label->width()))
        << label->text().toStdString();
  }
  EXPECT_EQ(CutShort(dialog), "");
}

}  // namespace

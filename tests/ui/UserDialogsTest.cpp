// The program's real message box, as the user sees it: its title, its text, no icon, and the
// details under the text only when there are any.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "ui/UserDialogs.h"

namespace {

struct Seen {
  QString title, text, details;
  QMessageBox::Icon icon = QMessageBox::Warning;
};

// Shows the message, reads the box once it is up, and answers it with OK.
Seen ShowMessage(const QString& details) {
  Seen seen;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen = {box->windowTitle(), box->text(), box->informativeText(), box->icon()};
    box->button(QMessageBox::Ok)->click();
  });
  poll.start(10);
  QtUserDialogs().Message(nullptr, QStringLiteral("Warning !"),
                          QStringLiteral("Device not responding "), details);
  return seen;
}

TEST(QtUserDialogs, MessageShowsItsDetailsUnderTheText) {
  for (const QString& details :
       {QString(), QStringLiteral("The system refused to open /dev/ttyS0: ...")}) {
    const Seen seen = ShowMessage(details);
    EXPECT_EQ(seen.title, QStringLiteral("Warning !"));
    EXPECT_EQ(seen.text, QStringLiteral("Device not responding "));
    EXPECT_EQ(seen.details, details);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  }
}

}  // namespace

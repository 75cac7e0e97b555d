// A laptop with a monitor of twice its scale beside it: the window dragged from one to the
// other draws its chart at the resolution of the screen it is on.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QScreen>

#include "tests/support/LoggerFixture.h"
#include "ui/RS_23.h"

namespace {

class TwoScreens : public LoggerFixture {};

TEST_F(TwoScreens, TheChartFollowsTheScaleOfItsScreen) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2);
  ASSERT_EQ(screens[1]->devicePixelRatio(), 2 * screens[0]->devicePixelRatio());
  StartWindow();
  QCustomPlot& chart = *form->Chart1;
  for (QScreen* screen : {screens[1], screens[0]}) {
    form->move(screen->availableGeometry().topLeft() + QPoint(50, 50));
    QApplication::processEvents();
    ASSERT_EQ(form->screen(), screen);
    EXPECT_EQ(chart.bufferDevicePixelRatio(), screen->devicePixelRatio())
        << "on " << screen->name().toStdString();
  }
}

}  // namespace

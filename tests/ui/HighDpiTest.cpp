// At every scale factor the window opens wholly on a laptop's screen, giving up chart height
// first where the scaled design is taller than the screen, and it draws at the screen's full
// resolution, the display's digits filling their box.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QScreen>

#include "tests/support/LoggerFixture.h"
#include "ui/ChartTakesRoom.h"
#include "ui/RS_23.h"

namespace {

class HighDpi : public LoggerFixture {
 protected:
  static QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  // The design's window, menu bar included, in the window's own pixels.
  static constexpr QSize kDesign{625, 22 + 465};
};

TEST_F(HighDpi, TheWindowOpensWhollyOnTheScreen) {
  StartWindow();
  QApplication::processEvents();
  const QRect screen = Screen();
  const QRect window = form->frameGeometry();
  EXPECT_TRUE(screen.contains(window))
      << "the window at " << window.x() << "," << window.y() << " " << window.width() << "x"
      << window.height() << " on a screen of " << screen.width() << "x" << screen.height();
  QCustomPlot& chart = *form->Chart1;
  EXPECT_EQ(chart.width(), 625);
  if (screen.height() >= kDesign.height() + 40) {
    EXPECT_EQ(form->centralWidget()->size(), QSize(625, 465)) << "the design's size";
  } else {
    // Only the chart is shorter: the panel above it is where and as large as designed.
    EXPECT_LT(chart.height(), 361);
    EXPECT_GE(chart.height(), ChartTakesRoom::kLeastChartHeight);
    EXPECT_EQ(chart.y(), 104);
    EXPECT_EQ(form->centralWidget()->height(), 104 + chart.height());
  }
}

// A place kept on a larger screen, or at a smaller scale, comes back on this one.
TEST_F(HighDpi, AWindowLeftLargerThanTheScreenComesBackOnIt) {
  StartWindow();
  form->resize(1200, 780);
  form->move(700, 400);
  ASSERT_TRUE(form->close());
  StartWindow();
  QApplication::processEvents();
  EXPECT_TRUE(Screen().contains(form->frameGeometry()));
  EXPECT_GE(form->Chart1->height(), ChartTakesRoom::kLeastChartHeight);
}

TEST_F(HighDpi, TheChartDrawsAtTheScreensResolution) {
  StartWindow();
  const double ratio = form->devicePixelRatioF();
  EXPECT_EQ(ratio, QGuiApplication::primaryScreen()->devicePixelRatio());
  EXPECT_EQ(form->Chart1->bufferDevicePixelRatio(), ratio);
  EXPECT_EQ(form->Chart1->grab().devicePixelRatio(), ratio);
  EXPECT_EQ(form->Chart1->grab().width(), qRound(form->Chart1->width() * ratio));
}

// The reading's digits, as painted, fill the display as at the design's scale: most of its
// width and half its height, cut nowhere.
TEST_F(HighDpi, TheDigitsFillTheirBox) {
  StartWindow();
  QLineEdit& display = *form->Edit3;
  display.setText(QStringLiteral("+0023.5"));
  const QImage shown = display.grab().toImage();
  const QColor background = shown.pixelColor(shown.width() / 2, 4);
  QRect ink;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const QColor at = shown.pixelColor(x, y);
      if (std::abs(at.lightness() - background.lightness()) > 100) ink |= QRect(x, y, 1, 1);
    }
  }
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.width(), shown.width() * 7 / 10);
  EXPECT_GE(ink.height(), shown.height() * 45 / 100);
  EXPECT_GT(ink.left(), 0) << "not cut at the left";
  EXPECT_LT(ink.right(), shown.width() - 1) << "not cut at the right";
}

}  // namespace

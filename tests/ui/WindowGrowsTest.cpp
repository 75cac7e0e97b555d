// The window opens at its design size and grows when its edge is dragged: the chart takes all
// the room, the top panel stays as designed, the window is never narrower than the design and
// shorter only by what the chart can give up, offers no maximise button, and opens again
// where and as large as it was left, without a byte of the settings file changing.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QResizeEvent>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/LoggerFixture.h"
#include "tests/support/WholeFile.h"
#include "ui/ChartTakesRoom.h"
#include "ui/RS_23.h"

namespace {

class WindowGrows : public LoggerFixture {
 protected:
  // Every widget of the top panel and where it lies in the window.
  std::map<QString, QRect> TopPanel() {
    std::map<QString, QRect> places;
    for (QWidget* widget : form->centralWidget()->findChildren<QWidget*>()) {
      if (widget == form->Chart1 || form->Chart1->isAncestorOf(widget)) continue;
      if (widget->objectName().isEmpty() || !widget->isVisibleTo(form.get())) continue;
      places[widget->objectName()] = QRect(widget->mapTo(form.get(), QPoint()), widget->size());
    }
    return places;
  }

  // The edge dragged: the window given a new size by the window system.
  void DragTo(QSize size) {
    form->resize(size);
    QApplication::processEvents();
  }
};

TEST_F(WindowGrows, TheChartTakesTheRoomAndTheTopPanelStays) {
  StartWindow();
  const QSize design = form->centralWidget()->size();
  ASSERT_EQ(design, QSize(625, 465));
  EXPECT_EQ(form->Chart1->geometry(), QRect(0, 104, 625, 361));
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  const std::map<QString, QRect> panel = TopPanel();
  ASSERT_GT(panel.size(), 10u);

  DragTo(form->size() + QSize(700, 300));
  EXPECT_EQ(form->centralWidget()->size(), design + QSize(700, 300));
  EXPECT_EQ(form->Chart1->geometry(), QRect(0, 104, 625 + 700, 361 + 300));
  EXPECT_EQ(form->Chart1->axisRect()->width() > 625, true) << "the plot itself is wider";
  EXPECT_EQ(TopPanel(), panel) << "the top panel as designed";

  // Never narrower than the design; shorter only by the chart's giving up height, down to its
  // least, the top panel as designed all the while.
  DragTo(QSize(300, 200));
  EXPECT_EQ(form->centralWidget()->size(), QSize(625, 104 + ChartTakesRoom::kLeastChartHeight));
  EXPECT_EQ(form->Chart1->geometry(), QRect(0, 104, 625, ChartTakesRoom::kLeastChartHeight));
  EXPECT_EQ(TopPanel(), panel);
}

TEST_F(WindowGrows, ItOpensAgainAsLargeAsItWasLeftAndTheSettingsFileStays) {
  StartWindow();
  form->Button1->click();  // the settings file written as it always is
  const std::string settings = ReadFile("config.kav");
  ASSERT_FALSE(settings.empty());
  const QSize grown = form->size() + QSize(400, 250);
  DragTo(grown);
  ASSERT_TRUE(form->close());

  StartWindow();
  EXPECT_EQ(form->size(), grown);
  EXPECT_EQ(form->Chart1->size(), QSize(625 + 400, 361 + 250));
  EXPECT_EQ(ReadFile("config.kav"), settings) << "the window's size is kept elsewhere";
  EXPECT_TRUE(std::filesystem::exists(config.filePath("templogger/window.conf").toStdString()));
}

}  // namespace

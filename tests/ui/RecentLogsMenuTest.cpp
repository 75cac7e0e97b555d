// The Logs menu in the real window: the logs opened, saved or named at start listed newest
// first, one chosen opened as File > Open opens it, one gone said and taken off, and the list
// closed to a run that has measured, as Open is.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <filesystem>
#include <string>

#include "app/Startup.h"
#include "core/LoggerState.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/WholeFile.h"
#include "ui/RS_23.h"
#include "ui/RecentLogsMenu.h"

namespace {

std::string DayLog(int records) {
  std::string log = "VELMO - Temperature saving:  12/11/26\r\n\r\n";
  for (int i = 1; i <= records; ++i) {
    log += std::to_string(i) + "\t10:00:" + (i < 10 ? "0" : "") + std::to_string(i) + "\t+0020." +
           std::to_string(i % 10) + "\r\n";
  }
  return log;
}

class RecentLogsMenuTest : public LoggerFixture {
 protected:
  // The submenu's items as it shows them when opened.
  QStringList Listed() {
    RecentLogsMenu& menu = form->RecentLogs();
    menu.Fill();
    QStringList names;
    for (QAction* item : menu.Recent()->actions()) names << item->text();
    return names;
  }

  void Choose(int index) {
    RecentLogsMenu& menu = form->RecentLogs();
    menu.Fill();
    menu.Recent()->actions().at(index)->trigger();
  }

  QString Path(const char* name) const { return QString::fromStdString(dir.File(name)); }

  void Open(const char* name) {
    dialogs.fileAnswers.push_back(Path(name));
    form->Otwrz1->trigger();
  }
};

TEST_F(RecentLogsMenuTest, AfterHelpTheDesignsMenusAsTheyWere) {
  StartWindow();
  const QList<QAction*> menus = form->MainMenu1->actions();
  ASSERT_GE(menus.size(), 3);
  EXPECT_EQ(menus.at(0), form->Plik1->menuAction());
  EXPECT_EQ(menus.at(1), form->Pomoc1->menuAction());
  EXPECT_EQ(menus.last(), form->RecentLogs().Logs()->menuAction());
  EXPECT_EQ(menus.last()->text(), QStringLiteral("Logs"));
  EXPECT_EQ(form->RecentLogs().Recent()->title(), QStringLiteral("Recent logs"));
  QStringList fileItems;
  for (QAction* item : form->Plik1->actions()) fileItems << item->text();
  EXPECT_EQ(fileItems, (QStringList{"Open", "Saving as", "Print", "Close"}));
  EXPECT_EQ(Listed(), QStringList{QStringLiteral("(none yet)")});
  EXPECT_FALSE(form->RecentLogs().Recent()->actions().constFirst()->isEnabled());
}

// Open, Saving as and a start with a log each put their log first; kept for the next start.
TEST_F(RecentLogsMenuTest, OpenedSavedAndStartedWithNewestFirst) {
  WriteFile(dir.File("a.txt"), DayLog(2));
  WriteFile(dir.File("b.txt"), DayLog(3));
  form = StartLogger(dialogs, TheClock(), dir.File("a.txt"));
  EXPECT_EQ(form->Chart().PointCount(), 2) << "started with a.txt, it shows its points";
  EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("a.txt")));
  Open("b.txt");
  dialogs.fileAnswers.push_back(Path("saved.txt"));
  form->Zapisz1->trigger();
  Open("a.txt");
  const QStringList expected = {Path("a.txt"), Path("saved.txt"), Path("b.txt")};
  EXPECT_EQ(Listed(), expected);
  CloseWindow();
  StartWindow();
  EXPECT_EQ(Listed(), expected) << "kept across starts";
}

TEST_F(RecentLogsMenuTest, ChoosingOneOpensItAsOpenDoes) {
  WriteFile(dir.File("a.txt"), DayLog(4));
  WriteFile(dir.File("b.txt"), DayLog(2));
  StartWindow();
  Open("a.txt");
  Open("b.txt");
  ASSERT_EQ(Listed().size(), 2);
  Choose(1);
  EXPECT_EQ(form->Chart().PointCount(), 4);
  EXPECT_EQ(LoggerState.LogFileName, dir.File("a.txt"));
  EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("a.txt")));
  EXPECT_EQ(Listed(), (QStringList{Path("a.txt"), Path("b.txt")}));
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text.toStdString();
}

TEST_F(RecentLogsMenuTest, OneThatHasGoneIsSaidAndTakenOff) {
  WriteFile(dir.File("a.txt"), DayLog(4));
  WriteFile(dir.File("gone.txt"), DayLog(2));
  StartWindow();
  Open("gone.txt");
  Open("a.txt");
  std::filesystem::remove(dir.File("gone.txt"));
  Choose(1);
  ASSERT_EQ(dialogs.Texts(QStringLiteral("message")).size(), 1);
  EXPECT_EQ(dialogs.Texts(QStringLiteral("message")).constFirst(),
            Path("gone.txt") + QStringLiteral(" no longer exists; it is removed from the list."));
  EXPECT_EQ(form->Chart().PointCount(), 4) << "the chart shown stays";
  EXPECT_EQ(LoggerState.LogFileName, dir.File("a.txt"));
  EXPECT_EQ(Listed(), QStringList{Path("a.txt")});
}

// Once measuring has started, Open is gone for the run, and the list with it.
TEST_F(RecentLogsMenuTest, ClosedOnceTheRunHasMeasured) {
  UseFakeClock(kMeterShare);
  AddMeter();
  StartWindow();
  QAction* recent = form->RecentLogs().Recent()->menuAction();
  EXPECT_TRUE(recent->isEnabled());
  ASSERT_TRUE(ConnectAndMeasure());
  EXPECT_FALSE(recent->isEnabled());
  ASSERT_TRUE(HoldUntilResting());
  EXPECT_FALSE(form->Otwrz1->isEnabled());
  EXPECT_FALSE(recent->isEnabled()) << "held, Open stays closed, and so does the list";
}

}  // namespace

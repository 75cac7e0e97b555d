// The scan's progress box on its own parts, with no main window: a parent widget, the
// word of a meter found, a chart and the dialogs.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QWidget>

#include "chart/TemperatureChart.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ScanProgress.h"

namespace {

class ScanProgressParts : public testing::Test {
 protected:
  ScanProgressParts() : chart(plot) {
    window.show();
    box = window.findChild<QProgressDialog*>();
  }

  QWidget window;
  int found = 0;
  QCustomPlot* plot = new QCustomPlot(&window);
  TemperatureChart chart;
  ScriptedDialogs dialogs;
  FakeClock clock;
  TScanProgress progress{&window, [this] { ++found; }, chart, dialogs, clock};
  QProgressDialog* box = nullptr;
};

TEST_F(ScanProgressParts, DrivesOnlyWhatItIsGiven) {
  ASSERT_NE(box, nullptr) << "the box belongs to the parent";
  EXPECT_TRUE(box->isModal());
  EXPECT_EQ(box->labelText(), QStringLiteral("Looking for the meter..."));

  EXPECT_TRUE(progress.Attempting({2, 1, 2, 2, "/dev/ttyUSB1"}));
  EXPECT_EQ(box->labelText(),
            QStringLiteral("Looking for the meter...\n/dev/ttyUSB1, port 2 of 2, first pass"));
  EXPECT_EQ(box->value(), 2);
  EXPECT_EQ(box->maximum(), 4);
  EXPECT_TRUE(box->isVisible());

  progress.MeterFound();
  EXPECT_EQ(found, 1);

  ASSERT_TRUE(chart.BottomAutomatic());
  progress.SetTimeAxisAutomatic(false);
  EXPECT_FALSE(chart.BottomAutomatic());

  progress.ShowMessage("Identifing device  :", "P-330", "");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Identifing device  :"));
  EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("P-330"));
  EXPECT_TRUE(dialogs.shown[0].details.isEmpty());
  EXPECT_FALSE(box->isVisible()) << "the message is not hidden behind the box";
}

// The waits pass on the given clock in short slices, and Cancel cuts a wait short and ends the
// scan at its next attempt.
TEST_F(ScanProgressParts, WaitsInSlicesUntilCancelled) {
  const DateTime start = clock.Now();
  EXPECT_EQ(progress.Now(), start);
  progress.Sleep(85);
  EXPECT_EQ(clock.Sleeps(), (std::vector<int>{20, 20, 20, 20, 5}));
  EXPECT_FALSE(progress.Cancelled());

  progress.Cancel();
  EXPECT_TRUE(progress.Cancelled());
  progress.Sleep(1000);
  EXPECT_EQ(clock.Sleeps().size(), 5u) << "no wait once cancelled";
  EXPECT_FALSE(progress.Attempting({3, 1, 1, 2, "/dev/ttyUSB0"}));
}

}  // namespace

// Exploring the chart on the real window with real input events: the wheel, a drag, a
// Shift-drag box and the keys move the view, which stays where the user put it while readings
// go on arriving until it is given back; hovering reads a point out and follows the view, two
// Ctrl+clicks measure between two points; printing and pictures show the view as it is, without
// what was only pointed at.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "chart/ChartNavigation.h"
#include "chart/ChartPage.h"
#include "chart/ChartReadout.h"
#include "files/LocaleFormats.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/PrintedPage.h"
#include "ui/ChartMenu.h"
#include "ui/RS_23.h"
#include "ui/StatusLine.h"
#include "ui/UserDialogs.h"

namespace {

constexpr int kStep = 600;
// The replayed log: a record every ten minutes from 06:00 to 18:00 of 12/11/26, several pixels
// apart, reading 20.0, 20.5, … 24.5 over and over; record 31 (11:00) is a reading with no
// number in it.
constexpr int kFirstSecond = 6 * 3600;
constexpr int kRecords = 12 * 6 + 1;
constexpr int kNoNumber = 30;

double ValueOf(int index) { return 20.0 + (index % 10) * 0.5; }

class ChartInteraction : public LoggerFixture {
 protected:
  QCustomPlot& Plot() { return *form->Chart1; }
  QCPRange Time() { return Plot().xAxis->range(); }
  QCPRange Values() { return Plot().yAxis->range(); }
  const QLabel& Hint() { return form->Navigation().Hint(); }

  void ReplayLog() {
    StartWindow();
    std::string text = "VELMO - Temperature saving:  12/11/26\r\n\r\n";
    for (int i = 0; i < kRecords; ++i) {
      const int second = kFirstSecond + i * kStep;
      char record[64];
      if (i == kNoNumber) {
        std::snprintf(record, sizeof record, "%d\t%02d:%02d:%02d\t ERR\r\n", i + 1, second / 3600,
                      second / 60 % 60, second % 60);
      } else {
        std::snprintf(record, sizeof record, "%d\t%02d:%02d:%02d\t+%06.1f\r\n", i + 1,
                      second / 3600, second / 60 % 60, second % 60, ValueOf(i));
      }
      text += record;
    }
    const std::string path = dir.File("replayed.txt");
    std::ofstream(path, std::ios::binary) << text;
    dialogs.fileAnswers.push_back(QString::fromStdString(path));
    form->Otwrz1->trigger();
    ASSERT_TRUE(dialogs.shown.empty());
    ASSERT_EQ(form->Chart().PointCount(), kRecords);
    Settle();
  }

  // Lets the queued repaints happen, so the axes' pixels are those on screen.
  void Settle() {
    Plot().replot(QCustomPlot::rpImmediateRefresh);
    QApplication::processEvents();
  }

  // The chart key of record `index` of the replayed log.
  double KeyOf(int index) {
    return KeyFromDateTime(0.0) + kFirstSecond + static_cast<double>(index) * kStep;
  }
  QPoint PixelOf(int index) {
    const double value = index == kNoNumber ? Values().center() : ValueOf(index);
    return QPoint(static_cast<int>(std::lround(Plot().xAxis->coordToPixel(KeyOf(index)))),
                  static_cast<int>(std::lround(Plot().yAxis->coordToPixel(value))));
  }
  QPoint Middle() { return Plot().axisRect()->rect().center(); }

  void Wheel(QPoint at, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent wheel(at, Plot().mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Plot(), &wheel);
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, at, Plot().mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(&Plot(), &event);
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    Mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, modifiers);
    Mouse(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, modifiers);
  }
  void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, modifiers);
  }
  void CtrlClick(QPoint at) { Click(at, Qt::ControlModifier); }
  void DoubleClick(QPoint at) {
    Click(at);
    Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
  }
  void Key(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(to, static_cast<Qt::Key>(key), modifiers);
  }
};

void ExpectRange(const QCPRange& got, double lower, double upper, double tolerance,
                 const char* what) {
  EXPECT_NEAR(got.lower, lower, tolerance) << what;
  EXPECT_NEAR(got.upper, upper, tolerance) << what;
}

TEST_F(ChartInteraction, TheWheelZoomsTheTimeAxisAboutTheCursorAndWithCtrlTheValueAxis) {
  ReplayLog();
  const QCPRange time = Time();
  const QCPRange values = Values();
  EXPECT_TRUE(Hint().isHidden());

  const QPoint at(Plot().axisRect()->left() + Plot().axisRect()->width() / 4, Middle().y());
  const double keyAt = Plot().xAxis->pixelToCoord(at.x());
  Wheel(at, 1);
  EXPECT_NEAR(Time().size(), time.size() * ChartNavigation::kZoomStep, 1e-3);
  EXPECT_NEAR(Plot().xAxis->pixelToCoord(at.x()), keyAt, 1e-3) << "the time under the cursor";
  ExpectRange(Values(), values.lower, values.upper, 1e-9, "the value axis stays");
  EXPECT_TRUE(Plot().xAxis->range().contains(keyAt));
  EXPECT_TRUE(form->Chart().UserView());
  EXPECT_TRUE(Hint().isVisible());
  EXPECT_TRUE(Hint().text().contains(QStringLiteral("shows all"))) << Hint().text().toStdString();

  Wheel(at, -2);
  EXPECT_NEAR(Time().size(), time.size() / ChartNavigation::kZoomStep, 1e-3) << "and out";

  const QCPRange zoomedTime = Time();
  const double valueAt = Plot().yAxis->pixelToCoord(at.y());
  Wheel(at, 2, Qt::ControlModifier);
  EXPECT_NEAR(Values().size(), values.size() * std::pow(ChartNavigation::kZoomStep, 2), 1e-6);
  EXPECT_NEAR(Plot().yAxis->pixelToCoord(at.y()), valueAt, 1e-6);
  ExpectRange(Time(), zoomedTime.lower, zoomedTime.upper, 1e-6, "the time axis stays");

  // Points came from no new readings: a replay's view comes back to all of them.
  DoubleClick(Middle());
  ExpectRange(Time(), time.lower, time.upper, 1e-6, "double-click: every point");
  ExpectRange(Values(), values.lower, values.upper, 1e-9, "double-click: every value");
  EXPECT_FALSE(form->Chart().UserView());
  EXPECT_TRUE(Hint().isHidden());
}

TEST_F(ChartInteraction, DraggingPansAndAShiftDragZoomsToTheBox) {
  ReplayLog();
  const QCPRange time = Time();
  const QCPRange values = Values();
  const QPoint from = Middle();
  const QPoint to = from + QPoint(-80, 30);
  const double keyFrom = Plot().xAxis->pixelToCoord(from.x());
  const double valueFrom = Plot().yAxis->pixelToCoord(from.y());
  Drag(from, to);
  EXPECT_NEAR(Plot().xAxis->pixelToCoord(to.x()), keyFrom, 1e-3) << "the grabbed point follows";
  EXPECT_NEAR(Plot().yAxis->pixelToCoord(to.y()), valueFrom, 1e-6);
  EXPECT_NEAR(Time().size(), time.size(), 1e-3) << "a pan keeps the span";
  EXPECT_GT(Time().lower, time.lower);
  EXPECT_FALSE(form->Readout().FirstMark()) << "a drag is no click";

  form->Chart().GiveViewBack();
  const QPoint corner = Middle() - QPoint(100, 40);
  const QPoint opposite = Middle() + QPoint(60, 50);
  const double left = Plot().xAxis->pixelToCoord(corner.x());
  const double right = Plot().xAxis->pixelToCoord(opposite.x());
  const double top = Plot().yAxis->pixelToCoord(corner.y());
  const double bottom = Plot().yAxis->pixelToCoord(opposite.y());
  // Drawn from the bottom right to the top left: the box is the same.
  Drag(opposite, corner, Qt::ShiftModifier);
  ExpectRange(Time(), left, right, 1e-3, "the box's time");
  ExpectRange(Values(), bottom, top, 1e-6, "the box's values");
  EXPECT_TRUE(Hint().isVisible());

  // A box too small to mean anything changes nothing.
  const QCPRange boxed = Time();
  Drag(Middle(), Middle() + QPoint(2, 1), Qt::ShiftModifier);
  ExpectRange(Time(), boxed.lower, boxed.upper, 1e-6, "a slip of the hand");
  (void)values;
}

// Each key as the plot takes it with the focus, and as the window passes it on while the mouse
// rests over the chart.
TEST_F(ChartInteraction, KeysZoomAndPanAndHomeGivesTheViewBack) {
  ReplayLog();
  const QCPRange time = Time();
  const QCPRange values = Values();
  const double z = ChartNavigation::kZoomStep;
  const double p = ChartNavigation::kPanStep;
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    double timeSize, timeShift, valueSize, valueShift;  // in shares of the whole view
  } cases[] = {
      {Qt::Key_Plus, Qt::NoModifier, z, 0, 1, 0},
      {Qt::Key_Minus, Qt::NoModifier, 1 / z, 0, 1, 0},
      {Qt::Key_Plus, Qt::ControlModifier, 1, 0, z, 0},
      {Qt::Key_Right, Qt::NoModifier, 1, p, 1, 0},
      {Qt::Key_Left, Qt::NoModifier, 1, -p, 1, 0},
      {Qt::Key_Up, Qt::NoModifier, 1, 0, 1, p},
      {Qt::Key_Down, Qt::NoModifier, 1, 0, 1, -p},
  };
  for (bool overChart : {false, true}) {
    QWidget* target = &Plot();
    if (overChart) {
      // The focus on a check box, the mouse over the chart.
      form->CheckBox1->setFocus();
      QTest::mouseMove(&Plot(), Middle());
      QApplication::processEvents();
      ASSERT_TRUE(Plot().underMouse());
      target = form->CheckBox1;
    } else {
      Plot().setFocus();
    }
    for (const Case& c : cases) {
      form->Chart().GiveViewBack();
      Key(target, c.key, c.modifiers);
      const std::string what = QKeySequence(c.key | c.modifiers).toString().toStdString() +
                               (overChart ? " over the chart" : " with the focus");
      EXPECT_NEAR(Time().size(), time.size() * c.timeSize, 1e-3) << what;
      EXPECT_NEAR(Time().center(), time.center() + time.size() * c.timeShift, 1e-3) << what;
      EXPECT_NEAR(Values().size(), values.size() * c.valueSize, 1e-6) << what;
      EXPECT_NEAR(Values().center(), values.center() + values.size() * c.valueShift, 1e-6) << what;
      EXPECT_TRUE(form->Chart().UserView()) << what;
    }
    Key(target, Qt::Key_Home);
    ExpectRange(Time(), time.lower, time.upper, 1e-6, "Home");
    EXPECT_FALSE(form->Chart().UserView());
  }

  // A field that takes typing keeps its keys, wherever the mouse is.
  form->Edit4->setFocus();
  form->Edit4->clear();
  Key(form->Edit4, Qt::Key_Minus);
  EXPECT_EQ(form->Edit4->text(), QStringLiteral("-"));
  ExpectRange(Time(), time.lower, time.upper, 1e-6, "typing a minus");
}

// The user's view stays put while readings are recorded, logged and plotted, until it is
// given back, and then follows them again.
TEST_F(ChartInteraction, WhileMeasuringAMovedViewStaysAndTheMenuFollowsLiveAgain) {
  UseFakeClock(kMeterShare);
  AddMeter();
  StartWindow();
  form->CheckBox1->setChecked(true);
  Wheel(Middle(), 1);
  ASSERT_TRUE(form->Chart().UserView());
  ASSERT_TRUE(ConnectAndMeasure());
  EXPECT_FALSE(form->Chart().UserView()) << "measuring starts on its own time window";
  ASSERT_TRUE(AwaitSamples(3));
  Settle();
  Wheel(Middle(), 3);
  const QCPRange put = Time();
  const int points = form->Chart().PointCount();
  ASSERT_TRUE(AwaitSamples(points + 3));
  Settle();
  EXPECT_GT(form->Chart().PointCount(), points) << "readings still plotted";
  ExpectRange(Time(), put.lower, put.upper, 1e-9, "the view the user put");
  EXPECT_TRUE(Hint().isVisible());
  EXPECT_TRUE(Hint().text().contains(QStringLiteral("Live view paused")))
      << Hint().text().toStdString();

  ChartMenu& menu = form->ChartCommands();
  emit menu.Menu().aboutToShow();
  EXPECT_TRUE(menu.Item(QStringLiteral("Follow live"))->isVisible());
  EXPECT_FALSE(menu.Item(QStringLiteral("Fit all"))->isVisible());
  menu.Item(QStringLiteral("Follow live"))->trigger();
  EXPECT_FALSE(form->Chart().UserView());
  EXPECT_TRUE(Hint().isHidden());
  EXPECT_NEAR(Time().lower, KeyFromDateTime(form->Chart().BottomMinimum()), 1e-6);
  EXPECT_NEAR(Time().upper, KeyFromDateTime(form->Chart().BottomMaximum()), 1e-6);
  // The time window covers the newest reading once more.
  const auto newest = form->Chart().NearestPoint(1e9);
  ASSERT_TRUE(newest);
  EXPECT_TRUE(Time().contains(KeyFromDateTime(newest->x)));
}

TEST_F(ChartInteraction, HoveringReadsOutTheNearestPoint) {
  ReplayLog();
  ChartReadout& readout = form->Readout();
  // A few pixels beside the point still find it: the nearest in time.
  for (int index : {0, 13, 42, kRecords - 1}) {
    QTest::mouseMove(&Plot(), PixelOf(index) + QPoint(index == 0 ? 1 : -1, 5));
    ASSERT_TRUE(readout.Hovered()) << index;
    EXPECT_NEAR(KeyFromDateTime(readout.Hovered()->x), KeyOf(index), 1e-3) << index;
    EXPECT_DOUBLE_EQ(readout.Hovered()->y, ValueOf(index)) << index;
    const int second = kFirstSecond + index * kStep;
    const QString time = QString::asprintf("%02d:%02d:00", second / 3600, second / 60 % 60);
    EXPECT_TRUE(readout.HoverText().contains(time)) << readout.HoverText().toStdString();
    EXPECT_TRUE(readout.HoverText().contains(QStringLiteral("12/11/26")))
        << readout.HoverText().toStdString();
    EXPECT_TRUE(readout.HoverText().endsWith(QString::number(ValueOf(index))))
        << readout.HoverText().toStdString();
  }
  // A reading with no number shows what the meter said.
  QTest::mouseMove(&Plot(), PixelOf(kNoNumber));
  ASSERT_TRUE(readout.Hovered());
  EXPECT_TRUE(std::isnan(readout.Hovered()->y));
  EXPECT_TRUE(readout.HoverText().endsWith(QStringLiteral("ERR")))
      << readout.HoverText().toStdString();

  // Outside the plotting area, and once the mouse has left, nothing is read out.
  QTest::mouseMove(&Plot(), QPoint(2, 2));
  EXPECT_FALSE(readout.Hovered());
  EXPECT_TRUE(readout.HoverText().isEmpty());
}

TEST_F(ChartInteraction, TwoCtrlClicksMeasureBetweenTwoPoints) {
  ReplayLog();
  ChartReadout& readout = form->Readout();
  Click(PixelOf(10));
  EXPECT_FALSE(readout.FirstMark()) << "a click that gives the chart the keys marks nothing";
  EXPECT_TRUE(readout.HintText().isEmpty());
  CtrlClick(PixelOf(10));
  ASSERT_TRUE(readout.FirstMark());
  EXPECT_FALSE(readout.SecondMark());
  EXPECT_TRUE(readout.DeltaText().isEmpty());
  EXPECT_EQ(readout.HintText(), QStringLiteral("Ctrl+click the point to measure to; Esc clears."));
  Click(PixelOf(17));
  EXPECT_FALSE(readout.SecondMark());
  CtrlClick(PixelOf(17));
  ASSERT_TRUE(readout.SecondMark());
  EXPECT_TRUE(readout.HintText().isEmpty());
  // 70 minutes on, from 20.0 (index 10) to 23.5 (index 17).
  EXPECT_EQ(readout.DeltaText(), QStringLiteral("Δt 1 h 10 min   Δ +3.5"));

  // Backwards, and down: a third click starts again.
  CtrlClick(PixelOf(29));
  CtrlClick(PixelOf(20));
  EXPECT_EQ(readout.DeltaText(), QStringLiteral("Δt -1 h 30 min   Δ -4.5"));

  // A double-click gives the view back and leaves no mark of its own, Ctrl held or not.
  CtrlClick(PixelOf(5));
  DoubleClick(PixelOf(8));
  CtrlClick(PixelOf(8));
  Mouse(QEvent::MouseButtonDblClick, PixelOf(8), Qt::LeftButton, Qt::ControlModifier);
  Mouse(QEvent::MouseButtonRelease, PixelOf(8), Qt::LeftButton, Qt::ControlModifier);
  ASSERT_TRUE(readout.FirstMark());
  EXPECT_NEAR(KeyFromDateTime(readout.FirstMark()->x), KeyOf(5), 1e-3);
  EXPECT_FALSE(readout.SecondMark());

  Plot().setFocus();
  Key(&Plot(), Qt::Key_Escape);
  EXPECT_FALSE(readout.FirstMark());
  EXPECT_TRUE(readout.HintText().isEmpty());

  // A reading with no number has no difference of value.
  CtrlClick(PixelOf(kNoNumber - 1));
  CtrlClick(PixelOf(kNoNumber));
  EXPECT_EQ(readout.DeltaText(), QStringLiteral("Δt 10 min   Δ no temperature"));
}

// "Measure…" (or M) lets the next two plain clicks measure, and says what each is for.
TEST_F(ChartInteraction, MeasureFromTheMenuTakesTwoPlainClicks) {
  ReplayLog();
  ChartReadout& readout = form->Readout();
  Plot().setFocus();
  Key(&Plot(), Qt::Key_M);
  EXPECT_EQ(readout.HintText(), QStringLiteral("Click the point to measure from; Esc cancels."));
  Click(PixelOf(3));
  EXPECT_EQ(readout.HintText(), QStringLiteral("Click the point to measure to; Esc clears."));
  Click(PixelOf(6));
  ASSERT_TRUE(readout.SecondMark());
  EXPECT_EQ(readout.DeltaText(), QStringLiteral("Δt 30 min   Δ +1.5"));
  Click(PixelOf(9));
  EXPECT_NEAR(KeyFromDateTime(readout.FirstMark()->x), KeyOf(3), 1e-3) << "two clicks only";

  form->ChartCommands().Item(QStringLiteral("Measure…"))->trigger();
  EXPECT_FALSE(readout.FirstMark()) << "measuring again starts afresh";
  Key(&Plot(), Qt::Key_Escape);
  EXPECT_TRUE(readout.HintText().isEmpty());
  Click(PixelOf(3));
  EXPECT_FALSE(readout.FirstMark()) << "Esc gave the clicks back to focusing";
}

// Zooming under a still mouse reads out the point now under it; with the mouse gone, the
// read-out goes rather than stay on a point of an older view.
TEST_F(ChartInteraction, TheReadOutFollowsTheView) {
  ReplayLog();
  ChartReadout& readout = form->Readout();
  const QPoint at = PixelOf(13) + QPoint(0, 5);
  QTest::mouseMove(&Plot(), at);
  ASSERT_TRUE(readout.Hovered());
  const auto underMouse = [&] {
    return form->Chart().NearestPoint(DateTimeFromKey(Plot().xAxis->pixelToCoord(at.x())));
  };
  Plot().setFocus();
  Key(&Plot(), Qt::Key_Plus);
  Key(&Plot(), Qt::Key_Right);
  ASSERT_TRUE(readout.Hovered());
  ASSERT_TRUE(underMouse());
  EXPECT_NE(KeyFromDateTime(underMouse()->x), KeyOf(13)) << "the view moved under the mouse";
  EXPECT_EQ(readout.Hovered()->x, underMouse()->x);
  EXPECT_TRUE(
      readout.HoverText().contains(QString::fromLocal8Bit(FormatLongTime(readout.Hovered()->x))));

  Key(&Plot(), Qt::Key_Home);
  ASSERT_TRUE(readout.Hovered());
  EXPECT_EQ(readout.Hovered()->x, underMouse()->x);
  EXPECT_NEAR(KeyFromDateTime(underMouse()->x), KeyOf(13), 1e-3) << "Home gave the view back";

  // With the mouse gone, a moved view leaves no read-out behind.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&Plot(), &leave);
  Key(&Plot(), Qt::Key_Plus);
  EXPECT_FALSE(readout.Hovered());
  EXPECT_TRUE(readout.HoverText().isEmpty());
}

// What was only pointed at stays on the screen: a picture of a chart with the read-out and a
// measurement showing is the picture of the chart without them, unless the measurement is
// chosen to be kept. The hover label is drawn above the line.
TEST_F(ChartInteraction, PicturesShowTheDataNotWhatWasPointedAt) {
  ReplayLog();
  ChartReadout& readout = form->Readout();
  ChartMenu& menu = form->ChartCommands();
  const auto save = [&](const char* name) {
    const std::string path = dir.File(name);
    dialogs.fileAnswers.push_back(QString::fromStdString(path));
    menu.SaveChart();
    QImage image(QString::fromStdString(path));
    EXPECT_FALSE(image.isNull()) << name;
    return image;
  };
  const QImage plain = save("plain.png");

  QTest::mouseMove(&Plot(), PixelOf(20));
  CtrlClick(PixelOf(10));
  CtrlClick(PixelOf(17));
  QTest::mouseMove(&Plot(), PixelOf(24));
  ASSERT_TRUE(readout.Hovered());
  ASSERT_FALSE(readout.DeltaText().isEmpty());
  EXPECT_EQ(save("pointed.png"), plain);

  // On the screen they show, the label over the line it reads.
  const QImage screen = Plot().grab().toImage();
  EXPECT_NE(screen.convertToFormat(plain.format()), plain);

  menu.Item(QStringLiteral("Measurement in pictures and prints"))->trigger();
  EXPECT_TRUE(readout.MeasurementKeptInOutput());
  const QImage kept = save("kept.png");
  EXPECT_NE(kept, plain);
  menu.Item(QStringLiteral("Measurement in pictures and prints"))->trigger();
  Key(&Plot(), Qt::Key_Escape);
  EXPECT_EQ(save("cleared.png"), plain);

  // On paper too, the hint a first mark shows included.
  CtrlClick(PixelOf(10));
  ASSERT_FALSE(readout.HintText().isEmpty());
  const std::string pdf = dir.File("pointed.pdf");
  PrintIntoPdf(dialogs, pdf);
  form->Drukuj1->trigger();
  const QString text = PrintedText(pdf);
  EXPECT_FALSE(text.contains(QStringLiteral("Ctrl+click"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("10:00:00"))) << text.toStdString();
}

// The zoomed view is what the page shows: the labels of its minutes, none of the whole day's.
TEST_F(ChartInteraction, PrintingPrintsTheViewAsShown) {
  ReplayLog();
  Plot().xAxis->setRange(KeyOf(24), KeyOf(25));  // 10:00 to 10:10
  form->Chart().TakeView();
  const QCPRange shown = Time();
  const std::string pdf = dir.File("zoomed.pdf");
  PrintIntoPdf(dialogs, pdf);
  form->Drukuj1->trigger();
  ASSERT_TRUE(dialogs.Texts("error").isEmpty());
  ExpectRange(Time(), shown.lower, shown.upper, 1e-9, "printing leaves the view");

  const QString text = PrintedText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("10:05"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("14:00"))) << text.toStdString();
}

// Under the chart the page says what it shows: the log, the span of the view, the alarm's
// thresholds while it is on, and the figures of the readings in view; the preview shows the
// same page.
TEST_F(ChartInteraction, ThePageSaysWhatItShowsAndThePreviewShowsThePage) {
  ReplayLog();
  form->CheckBox3->setChecked(true);
  form->Edit4->setText(QStringLiteral("24"));
  form->Edit5->setText(QStringLiteral("19"));
  Plot().xAxis->setRange(KeyOf(24), KeyOf(26));  // 10:00 to 10:20: 22.0, 22.5, 23.0
  form->Chart().TakeView();
  const std::string pdf = dir.File("footer.pdf");
  PrintIntoPdf(dialogs, pdf);
  form->Drukuj1->trigger();
  ASSERT_TRUE(dialogs.Texts("error").isEmpty());
  const QString words = PrintedText(pdf).simplified();
  for (const char* expected :
       {"Log: replayed.txt", "Shown: 12/11/26 10:00:00 to 12/11/26 10:20:00 (20 min)",
        "Alarm: high 24, low 19", "Readings: 3", "Minimum: 22.00", "Maximum: 23.00",
        "Mean: 22.50"}) {
    EXPECT_TRUE(words.contains(QString::fromUtf8(expected)))
        << expected << " in " << words.toStdString();
  }
  EXPECT_FALSE(words.contains(QStringLiteral("Meter:"))) << "a replayed log names no meter";
  EXPECT_EQ(form->Status().Text(), QStringLiteral("Replay of replayed.txt · 73 points"));

  form->CheckBox3->setChecked(false);
  QPrinter preview(QPrinter::HighResolution);
  const std::string previewPdf = dir.File("preview.pdf");
  preview.setOutputFormat(QPrinter::PdfFormat);
  preview.setOutputFileName(QString::fromStdString(previewPdf));
  dialogs.previewInto = &preview;
  form->ChartCommands().Item(QStringLiteral("Print preview…"))->trigger();
  EXPECT_EQ(dialogs.previews, 1);
  dialogs.previewInto = nullptr;
  const QString previewed = PrintedText(previewPdf).simplified();
  EXPECT_TRUE(previewed.contains(QStringLiteral("Log: replayed.txt"))) << previewed.toStdString();
  EXPECT_FALSE(previewed.contains(QStringLiteral("Alarm:"))) << "the alarm is off";
  EXPECT_EQ(form->Printer().pageLayout().orientation(), QPageLayout::Portrait)
      << "the printer is left as it was";
}

// The toolkit's own preview dialog, as the program runs it, draws one page.
TEST_F(ChartInteraction, TheRealPreviewDrawsOnePage) {
  ReplayLog();
  QtUserDialogs real;
  int pages = -1;
  int painted = 0;
  QTimer::singleShot(0, [&pages] {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    if (auto* widget = dialog->findChild<QPrintPreviewWidget*>()) pages = widget->pageCount();
    dialog->reject();
  });
  QPrinter printer(QPrinter::HighResolution);
  real.PreviewPrint(form.get(), printer, [&](QPrinter& onto) {
    ++painted;
    PrintChart(Plot(), onto, form->PrintFooter());
  });
  EXPECT_GE(painted, 1);
  EXPECT_EQ(pages, 1);
}

}  // namespace

// The alarm reaching a person: real D-Bus calls from the real window, on a private session bus,
// received by a stand-in for the desktop's notification service. One notification when the
// alarm turns on, none while it holds, one when it clears; the events file beside the log
// gets the same events, whether notifications are on or off.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/LoggerState.h"
#include "notify/AlarmWatch.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LocalDate.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"
#include "ui/RS_23.h"

namespace {

struct Notification {
  QString app;
  QString summary;
  QString body;
  int urgency = 0;
};

// The stand-in notification service, started for the test and ended after it. It tells what
// it was sent, one line of JSON per notification.
class StandInService {
 public:
  StandInService() : ready_(process_.ReadLine() == "ready") {}

  bool Ready() const { return ready_; }

  // Everything received so far.
  const std::vector<Notification>& Received() {
    pending_ += QByteArray::fromStdString(process_.ReadAvailable());
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
      const QJsonObject line = QJsonDocument::fromJson(pending_.left(end)).object();
      pending_.remove(0, end + 1);
      received_.push_back({line.value(QStringLiteral("app")).toString(),
                           line.value(QStringLiteral("summary")).toString(),
                           line.value(QStringLiteral("body")).toString(),
                           line.value(QStringLiteral("urgency")).toInt()});
    }
    return received_;
  }

 private:
  ChildProgram process_{{NOTIFICATION_STAND_IN_PATH}};
  bool ready_ = false;
  QByteArray pending_;
  std::vector<Notification> received_;
};

constexpr double kSecond = 1.0 / 86400.0;

class AlarmNotifications : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(standIn.Ready()) << "the stand-in notification service did not start";
    ResetLoggerState();
    form = std::make_unique<TForm1>(dialogs, clock);
    form->show();
    form->CheckBox3->setChecked(true);
    form->Edit4->setText(QStringLiteral("25"));
    form->Edit5->setText(QStringLiteral("22"));
    LoggerState.MeasureStart = start;
    form->Chart().SetBottomAutomatic(false);
    form->Chart().SetBottomMaximum(start + 0.0001);
    form->Chart().SetBottomMinimum(start);
  }

  // The readings one a second from `start`, as the window hands them out.
  void Present(const std::vector<double>& readings) {
    for (double value : readings) {
      clock.Set(next);
      form->HandOut(form->SampleOf(CycleEvent::Sample(next, std::to_string(value), value, 0)));
      next += kSecond;
    }
  }

  // Waits for `count` notifications, then a while longer for any that should not come.
  bool Received(std::size_t count) {
    const bool arrived = WaitUntil([&] { return standIn.Received().size() >= count; }, 10000);
    RunEventsFor(300);
    return arrived;
  }

  TempWorkDir dir;
  StandInService standIn;
  ScriptedDialogs dialogs;
  const DateTime start = LocalDateTime(2026, 12, 13, 9, 12, 0);
  DateTime next = start;
  FakeClock clock{start};
  std::unique_ptr<TForm1> form;
};

// On at the first reading of 25.5, held for ten samples, cleared at 24.
TEST_F(AlarmNotifications, OnceWhenTheAlarmTurnsOnAndOnceWhenItClears) {
  Present({23.0, 24.0});
  Present(std::vector<double>(10, 25.5));
  Present({24.0, 23.5});

  ASSERT_TRUE(Received(2));
  ASSERT_EQ(standIn.Received().size(), 2u);
  const Notification& on = standIn.Received()[0];
  EXPECT_EQ(on.app, QStringLiteral("templogger"));
  EXPECT_EQ(on.summary, QStringLiteral("Temperature HIGH: 25.5 (high threshold 25) at 09:12:02"));
  EXPECT_EQ(on.body, QStringLiteral("The temperature 25.5 has reached the high alarm threshold 25 "
                                    "at 2026-12-13 09:12:02. The logger goes on recording."));
  EXPECT_EQ(on.urgency, 2) << "stays until closed";
  const Notification& cleared = standIn.Received()[1];
  EXPECT_EQ(cleared.summary,
            QStringLiteral("Temperature alarm cleared: 24 (high threshold 25) at 09:12:12"));
  EXPECT_EQ(cleared.urgency, 1);

  EXPECT_EQ(ReadFile(dir.File("qez1.events.txt")),
            "2026-12-13 09:12:02\tALARM-HIGH\treading=25.5 threshold=25\n"
            "2026-12-13 09:12:12\tALARM-CLEAR\treading=24 high=25\n");
}

TEST_F(AlarmNotifications, LowSaysLowWithItsThreshold) {
  Present({23.0, 21.5, 21.0, 20.5});
  ASSERT_TRUE(Received(1));
  ASSERT_EQ(standIn.Received().size(), 1u);
  EXPECT_EQ(standIn.Received()[0].summary,
            QStringLiteral("Temperature LOW: 21.5 (low threshold 22) at 09:12:01"));
}

TEST_F(AlarmNotifications, ASilentMeterAfterItsMinuteAndItsReturn) {
  Present({23.0});
  form->Alarms().MeterSilent(start);
  clock.Set(start + 50 * kSecond);
  form->Alarms().CheckSilence();
  clock.Set(start + 61 * kSecond);
  form->Alarms().CheckSilence();
  form->Alarms().CheckSilence();
  form->Alarms().MeterAnswered(start + 70 * kSecond);

  ASSERT_TRUE(Received(2));
  ASSERT_EQ(standIn.Received().size(), 2u);
  EXPECT_EQ(standIn.Received()[0].summary, QStringLiteral("Meter not answering since 09:12:00"));
  EXPECT_EQ(standIn.Received()[1].summary, QStringLiteral("Meter answering again at 09:13:10"));
}

// On hold the meter is asked nothing: its silence is told only once measuring goes on.
TEST_F(AlarmNotifications, ASilenceIsNotToldWhileMeasuringIsHeld) {
  form->Alarms().MeterSilent(start);
  form->Alarms().MeasuringHeld(true);
  clock.Set(start + 300 * kSecond);
  form->Alarms().CheckSilence();
  RunEventsFor(300);
  EXPECT_TRUE(standIn.Received().empty());
  EXPECT_FALSE(std::filesystem::exists(dir.File("qez1.events.txt")));

  form->Alarms().MeasuringHeld(false);
  form->Alarms().CheckSilence();
  ASSERT_TRUE(Received(1));
  EXPECT_EQ(standIn.Received()[0].summary, QStringLiteral("Meter not answering since 09:12:00"));
}

// Notifications off: nothing is sent, the events file still keeps every event.
TEST_F(AlarmNotifications, OffSendsNothingButTheEventsAreKept) {
  AlarmOptions options;
  options.notifications = false;
  form->Alarms().SetOptions(options);
  Present({26.0, 26.0, 23.0});
  RunEventsFor(500);
  EXPECT_TRUE(standIn.Received().empty());
  EXPECT_EQ(ReadFile(dir.File("qez1.events.txt")),
            "2026-12-13 09:12:00\tALARM-HIGH\treading=26 threshold=25\n"
            "2026-12-13 09:12:02\tALARM-CLEAR\treading=23 high=25\n");
}

}  // namespace

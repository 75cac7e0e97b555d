// No session bus at all, as on a machine where nobody is logged in to a desktop: measuring
// goes on as ever, the alarm still shows in the window, and the events file beside the log
// still keeps each alarm and each silence of the meter, from the real window measuring a
// simulated meter.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "core/AlarmLevel.h"
#include "core/LoggerState.h"
#include "tests/support/EventWait.h"
#include "tests/support/LogText.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/WholeFile.h"
#include "ui/RS_23.h"

namespace {

class WithoutSessionBus : public LoggerFixture {
 protected:
  WithoutSessionBus() { UseFakeClock(kMeterShare); }

  void Start(std::vector<std::string> meterArgs) {
    AddMeter(std::move(meterArgs));
    StartWindow();
    form->CheckBox3->setChecked(true);
    form->Edit4->setText(QStringLiteral("25"));
    form->Edit5->setText(QStringLiteral("22"));
  }

  // The events file's alarm and meter lines, each without its date and time; the audit
  // trail's (the hold) are passed over, as a script picks its lines by their kind.
  static std::vector<std::string> Events() {
    std::vector<std::string> events;
    const std::string text = ReadFile("qez1.events.txt");
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
      const std::string line = text.substr(from, end - from);
      const std::string event = line.substr(line.find('\t') + 1);
      if (event.rfind("ALARM-", 0) == 0 || event.rfind("METER-", 0) == 0) events.push_back(event);
    }
    return events;
  }
};

TEST_F(WithoutSessionBus, MeasuringGoesOnAndTheAlarmIsKeptOnce) {
  Start({"--temp", "30.0"});
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(AwaitSamples(5));
  ASSERT_TRUE(HoldUntilResting());

  const std::vector<std::string> records = LogRecordLines(ReadFile("qez1.txt"));
  EXPECT_EQ(records.size(), static_cast<std::size_t>(LoggerState.SampleCount.load()));
  EXPECT_EQ(form->Presenter().Level(), AlarmLevel::High) << "the window keeps the alarm";
  EXPECT_EQ(Events(), std::vector<std::string>{"ALARM-HIGH\treading=30 threshold=25"})
      << "one event for five samples in alarm";
  EXPECT_TRUE(dialogs.shown.size() <= 1u) << "no box about the bus; only the model's";
}

// The meter silenced for more than a minute on the clock, then answering again.
TEST_F(WithoutSessionBus, ASilentMeterAndItsReturnAreKept) {
  Start({"--temp", "23.0"});
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(AwaitSamples(2));
  ASSERT_TRUE(Meter().signal(SIGUSR1));
  ASSERT_TRUE(WaitUntil(
      [&] { return ReadFile("qez1.events.txt").find("METER-SILENT") != std::string::npos; },
      kPatienceMs));
  const int32_t count = LoggerState.SampleCount;
  ASSERT_TRUE(Meter().signal(SIGUSR1));
  ASSERT_TRUE(AwaitSamples(count + 1));
  const std::vector<std::string> events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].rfind("METER-SILENT\tsince=", 0), 0u) << events[0];
  EXPECT_EQ(events[1].rfind("METER-BACK\tsince=", 0), 0u) << events[1];
  EXPECT_EQ(events[0].substr(events[0].find('\t')), events[1].substr(events[1].find('\t')))
      << "the return names the silence's start";
}

}  // namespace

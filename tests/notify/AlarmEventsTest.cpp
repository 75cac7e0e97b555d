// The decision of which alarm events to send, and their words: one event per change of the
// alarm's state, none for samples that keep it; a silent or vanished meter told once, after
// the minutes chosen, and its return told only after that.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "notify/AlarmEventText.h"
#include "notify/AlarmEvents.h"
#include "tests/support/LocalDate.h"

namespace {

constexpr double kSecond = 1.0 / 86400.0;
const DateTime kStart = LocalDateTime(2026, 12, 13, 9, 12, 0);

using Kind = AlarmEvent::Kind;

struct Step {
  AlarmLevel state;
  double reading;
  int32_t threshold;
  std::optional<Kind> expected;
};

// A run of samples with the thresholds 25 and 22: on, held, high turned low, cleared, off held.
TEST(AlarmEventDecision, OneEventPerChangeOfStateNeverPerSample) {
  const std::vector<Step> steps = {
      {AlarmLevel::None, 23.0, 0, std::nullopt},  // the alarm starts off: nothing to tell
      {AlarmLevel::None, 24.9, 0, std::nullopt},
      {AlarmLevel::High, 25.0, 25, Kind::AlarmHigh},
      {AlarmLevel::High, 26.5, 25, std::nullopt},
      {AlarmLevel::High, 30.0, 25, std::nullopt},
      {AlarmLevel::Low, 21.0, 22, Kind::AlarmLow},  // straight from high to low
      {AlarmLevel::Low, 20.0, 22, std::nullopt},
      {AlarmLevel::None, 23.5, 0, Kind::AlarmClear},
      {AlarmLevel::None, 23.6, 0, std::nullopt},
      {AlarmLevel::High, 27.0, 25, Kind::AlarmHigh},  // a second alarm is told again
  };
  AlarmEventDecider decider;
  DateTime time = kStart;
  for (const Step& step : steps) {
    time += kSecond;
    const std::optional<AlarmEvent> event =
        decider.Sample(step.state, step.reading, step.threshold, time);
    ASSERT_EQ(event.has_value(), step.expected.has_value()) << step.reading;
    if (!event) continue;
    EXPECT_EQ(event->kind, *step.expected) << step.reading;
    EXPECT_EQ(event->reading, step.reading);
    EXPECT_EQ(event->time, time);
  }
}

TEST(AlarmEventDecision, AClearNamesTheThresholdThatHadBeenReached) {
  AlarmEventDecider decider;
  decider.Sample(AlarmLevel::Low, 21.0, 22, kStart);
  const std::optional<AlarmEvent> clear = decider.Sample(AlarmLevel::None, 23.0, 0, kStart);
  ASSERT_TRUE(clear);
  EXPECT_EQ(clear->threshold, 22);
  EXPECT_EQ(clear->cleared, AlarmLevel::Low);
  EXPECT_EQ(NotificationSummary(*clear),
            "Temperature alarm cleared: 23 (low threshold 22) at 09:12:00");
}

TEST(MeterSilence, ToldOnceAfterTheMinutesChosenAndItsReturnOnlyThen) {
  AlarmEventDecider decider(2);
  decider.Silent(kStart);
  decider.Silent(kStart + 30 * kSecond);  // a later cycle without a reply keeps the start
  EXPECT_FALSE(decider.Tick(kStart + 60 * kSecond));
  EXPECT_FALSE(decider.Tick(kStart + 120 * kSecond)) << "exactly the minutes is not more";
  const std::optional<AlarmEvent> silent = decider.Tick(kStart + 121 * kSecond);
  ASSERT_TRUE(silent);
  EXPECT_EQ(silent->kind, Kind::MeterSilent);
  EXPECT_EQ(silent->since, kStart);
  EXPECT_FALSE(decider.Tick(kStart + 300 * kSecond)) << "told once";

  const std::optional<AlarmEvent> back = decider.Answered(kStart + 310 * kSecond);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, Kind::MeterBack);
  EXPECT_EQ(back->since, kStart);
  EXPECT_FALSE(decider.IsSilent());
}

TEST(MeterSilence, AShortSilenceIsNoEventAndNeitherIsItsEnd) {
  AlarmEventDecider decider;
  decider.Silent(kStart);
  EXPECT_FALSE(decider.Tick(kStart + 50 * kSecond));
  EXPECT_FALSE(decider.Answered(kStart + 55 * kSecond));
  // The next silence counts from its own start.
  decider.Silent(kStart + 100 * kSecond);
  EXPECT_FALSE(decider.Tick(kStart + 150 * kSecond));
  EXPECT_TRUE(decider.Tick(kStart + 161 * kSecond));
}

TEST(MeterSilence, AVanishedMeterIsToldWithItsPort) {
  AlarmEventDecider decider;
  decider.Gone("/dev/ttyUSB0", kStart);
  decider.Returned();  // the device back does not end the silence: only a reply does
  decider.Gone("/dev/ttyUSB0", kStart + 10 * kSecond);
  const std::optional<AlarmEvent> gone = decider.Tick(kStart + 61 * kSecond);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->kind, Kind::MeterGone);
  EXPECT_EQ(gone->port, "/dev/ttyUSB0");
  EXPECT_EQ(gone->since, kStart);
  EXPECT_EQ(NotificationSummary(*gone), "Meter disconnected since 09:12:00");
}

TEST(MeterSilence, MinutesBelowOneCountAsOne) {
  AlarmEventDecider decider(0);
  EXPECT_EQ(decider.SilenceMinutes(), 1);
  decider.Silent(kStart);
  EXPECT_FALSE(decider.Tick(kStart + 59 * kSecond));
  EXPECT_TRUE(decider.Tick(kStart + 61 * kSecond));
}

struct TextCase {
  AlarmEvent event;
  const char* summary;
  const char* bodyStart;
  const char* line;
};

AlarmEvent Made(Kind kind, double reading, int32_t threshold, AlarmLevel cleared = AlarmLevel::None,
                const char* port = "") {
  AlarmEvent event;
  event.kind = kind;
  event.time = kStart + 5 * kSecond;
  event.reading = reading;
  event.threshold = threshold;
  event.cleared = cleared;
  event.since = kStart - 70 * kSecond;
  event.port = port;
  return event;
}

// Each kind's summary (high or low, the reading, the threshold, the time), the start of its
// body, and its line in the events file.
TEST(AlarmEventWords, SummaryBodyAndEventsLineOfEachKind) {
  const TextCase cases[] = {
      {Made(Kind::AlarmHigh, 25.5, 25), "Temperature HIGH: 25.5 (high threshold 25) at 09:12:05",
       "The temperature 25.5 has reached the high alarm threshold 25 at 2026-12-13 09:12:05.",
       "2026-12-13 09:12:05\tALARM-HIGH\treading=25.5 threshold=25\n"},
      {Made(Kind::AlarmLow, -3.25, -2), "Temperature LOW: -3.25 (low threshold -2) at 09:12:05",
       "The temperature -3.25 has reached the low alarm threshold -2",
       "2026-12-13 09:12:05\tALARM-LOW\treading=-3.25 threshold=-2\n"},
      {Made(Kind::AlarmClear, 24.1, 25, AlarmLevel::High),
       "Temperature alarm cleared: 24.1 (high threshold 25) at 09:12:05",
       "The temperature 24.1 is back inside the alarm thresholds",
       "2026-12-13 09:12:05\tALARM-CLEAR\treading=24.1 high=25\n"},
      {Made(Kind::MeterSilent, 0, 0), "Meter not answering since 09:10:50",
       "The meter has not answered since 2026-12-13 09:10:50",
       "2026-12-13 09:12:05\tMETER-SILENT\tsince=2026-12-13T09:10:50\n"},
      {Made(Kind::MeterGone, 0, 0, AlarmLevel::None, "/dev/ttyUSB0"),
       "Meter disconnected since 09:10:50", "The meter's port /dev/ttyUSB0 has been gone",
       "2026-12-13 09:12:05\tMETER-GONE\tsince=2026-12-13T09:10:50 port=/dev/ttyUSB0\n"},
      {Made(Kind::MeterBack, 0, 0), "Meter answering again at 09:12:05",
       "The meter answers again at 2026-12-13 09:12:05",
       "2026-12-13 09:12:05\tMETER-BACK\tsince=2026-12-13T09:10:50\n"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(NotificationSummary(c.event), c.summary);
    EXPECT_EQ(NotificationBody(c.event).rfind(c.bodyStart, 0), 0u)
        << NotificationBody(c.event) << "\nshould start with\n"
        << c.bodyStart;
    EXPECT_EQ(EventsFileLine(c.event), c.line);
  }
}

TEST(AlarmEventWords, ReadingsInTheirShortestDecimal) {
  EXPECT_EQ(ReadingText(25.0), "25");
  EXPECT_EQ(ReadingText(0.1), "0.1");
  EXPECT_EQ(ReadingText(-40.5), "-40.5");
  EXPECT_EQ(ReadingText(123.45), "123.45");
}

}  // namespace

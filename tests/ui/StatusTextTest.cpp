// The status line's wording for each thing the window may be doing.
#include <gtest/gtest.h>

#include "ui/StatusText.h"

namespace {

using Activity = StatusFacts::Activity;

StatusFacts Measuring(Activity activity) {
  StatusFacts facts;
  facts.activity = activity;
  facts.model = QStringLiteral("TM-2");
  facts.port = QStringLiteral("/dev/ttyUSB0");
  facts.readings = 1234;
  facts.measuringSeconds = 2 * 3600 + 5 * 60 + 7;
  facts.lastReadingSeconds = 3;
  return facts;
}

TEST(StatusText, SaysWhatTheWindowIsDoing) {
  StatusFacts idle;
  StatusFacts scanning;
  scanning.activity = Activity::Scanning;
  StatusFacts found = Measuring(Activity::Found);
  StatusFacts first = Measuring(Activity::Measuring);
  first.readings = 1;
  first.measuringSeconds = 0.4;
  first.lastReadingSeconds = -1;
  StatusFacts publishing = Measuring(Activity::Held);
  publishing.publishing = true;
  publishing.broker = QStringLiteral("mqtt://broker.lab:1883");
  StatusFacts trouble = publishing;
  trouble.brokerTrouble = QStringLiteral("broker unreachable");
  StatusFacts replay;
  replay.activity = Activity::Replay;
  replay.replayedLog = QStringLiteral("week.txt");
  replay.points = 1000000;
  StatusFacts ending;
  ending.activity = Activity::Ending;

  const struct {
    const StatusFacts& facts;
    const char* text;
  } cases[] = {
      {idle, "Not measuring"},
      {scanning, "Looking for the meter…"},
      {found, "TM-2 on /dev/ttyUSB0 · Found: Measure starts the readings"},
      {Measuring(Activity::Measuring),
       "TM-2 on /dev/ttyUSB0 · Measuring · 1,234 readings in 2 h 5 min 7 s · last reading 3 s "
       "ago"},
      {first, "TM-2 on /dev/ttyUSB0 · Measuring · 1 reading in 0 s"},
      {publishing,
       "TM-2 on /dev/ttyUSB0 · Held · 1,234 readings in 2 h 5 min 7 s · last reading 3 s ago · "
       "Broker: publishing to mqtt://broker.lab:1883"},
      {trouble,
       "TM-2 on /dev/ttyUSB0 · Held · 1,234 readings in 2 h 5 min 7 s · last reading 3 s ago · "
       "Broker: broker unreachable"},
      {replay, "Replay of week.txt · 1,000,000 points"},
      {ending, "Ending the measurement…"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatusTextOf(c.facts).Whole().toStdString(), c.text);
  }
  EXPECT_EQ(StatusTextOf(Measuring(Activity::Measuring)).age,
            QStringLiteral("last reading 3 s ago"))
      << "the age apart, to be dimmed";
}

}  // namespace

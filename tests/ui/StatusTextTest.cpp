// The status line's wording for each thing the window may be doing.
#include <gtest/gtest.h>

#include "ui/StatusText.h"

namespace {

// Builds facts about the window and compares the line StatusTextOf makes of them, joined by
// Whole(), with the exact wording. Measuring() fills in a meter with readings for the state asked
// for; the test alters such facts or starts from empty ones. The reading's age and the tooltip's
// detail are then checked as parts of their own. The 7507 seconds set here, for example, must read
// "2 h 5 min 7 s".
StatusFacts Measuring(MeasurementState state) {
  StatusFacts facts;
  facts.state = state;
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
  scanning.state = MeasurementState::Scanning;
  // Readings and times are filled in here too, yet the expected line leaves them out in this
  // state.
  StatusFacts found = Measuring(MeasurementState::Found);
  StatusFacts first = Measuring(MeasurementState::Measuring);
  first.readings = 1;
  first.measuringSeconds = 0.4;
  // A negative age leaves the "last reading" part out, and 0.4 s of measuring shows as "0 s".
  first.lastReadingSeconds = -1;
  StatusFacts publishing = Measuring(MeasurementState::Holding);
  publishing.publishing = true;
  publishing.broker = QStringLiteral("mqtt://broker.lab:1883");
  StatusFacts trouble = publishing;
  // Publishing and the broker's address stay set in this copy, so the trouble has to take the
  // address's place.
  trouble.brokerTrouble = QStringLiteral("broker unreachable");
  StatusFacts replay;
  replay.replay = true;
  replay.replayedLog = QStringLiteral("week.txt");
  replay.points = 1000000;
  StatusFacts sealed = replay;
  sealed.seal = QStringLiteral("sealed, intact");
  sealed.sealMessage = QStringLiteral("All 1,000,000 records are as sealed.");
  StatusFacts altered = replay;
  altered.seal = QStringLiteral("altered at record 12");
  altered.sealMessage = QStringLiteral("Record 12 was changed after it was sealed.");
  StatusFacts ending;
  ending.state = MeasurementState::Ending;

  const struct {
    // References suffice: the named facts outlive the array, and brace initialization keeps the
    // temporaries from Measuring() alive as long as it.
    const StatusFacts& facts;
    const char* text;
  } cases[] = {
      {idle, "Not measuring"},
      {scanning, "Looking for the meter…"},
      {found, "TM-2 on /dev/ttyUSB0 · Found: Measure starts the readings"},
      {Measuring(MeasurementState::Measuring),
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
      {sealed, "Replay of week.txt · 1,000,000 points · sealed, intact"},
      {altered, "Replay of week.txt · 1,000,000 points · altered at record 12"},
      {ending, "Ending the measurement…"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatusTextOf(c.facts).Whole().toStdString(), c.text);
  }
  EXPECT_EQ(StatusTextOf(Measuring(MeasurementState::Measuring)).age,
            QStringLiteral("last reading 3 s ago"))
      << "the age apart, to be dimmed";
  // The seal's whole finding is for the tooltip, not the line; an unsealed log has none.
  EXPECT_EQ(StatusTextOf(altered).detail, altered.sealMessage);
  EXPECT_EQ(StatusTextOf(replay).detail, QString());
}

}  // namespace

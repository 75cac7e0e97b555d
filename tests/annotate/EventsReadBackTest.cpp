// The events file read back: each line's time, kind and fields, lines that are no events
// line passed over, and the periods of the alarm and the meter that the lines make.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "annotate/EventPeriods.h"
#include "annotate/LogAnnotations.h"
#include "annotate/NoteLines.h"
#include "annotate/RecordedEvents.h"
#include "notify/AuditLines.h"
#include "notify/EventsTime.h"
#include "tests/support/LocalDate.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

namespace {

// `m` minutes after 02:00 on a night in December, as the file's times read back.
DateTime T(int m) { return LocalDateTime(2026, 12, 13, 2 + m / 60, m % 60, 0); }

// Checks the reading of events files in layers: single lines first, then details and escapes
// inside a field, whole files, the periods made from events, and last LogAnnotations, which takes
// lines from a file and from the running program. The later tests build their input with At, so
// they rely on EventsTime writing what ParseEventsLine reads. T gives short times for them: T(0)
// is 02:00 and T(120) is 04:00 of the same night.
TEST(EventsLineRead, TimeKindAndFieldsOrNothing) {
  const std::optional<RecordedEvent> alarm =
      ParseEventsLine("2026-12-13 02:14:07\tALARM-HIGH\treading=8.2 threshold=8");
  ASSERT_TRUE(alarm);
  EXPECT_DOUBLE_EQ(alarm->time, LocalDateTime(2026, 12, 13, 2, 14, 7));
  EXPECT_EQ(alarm->kind, "ALARM-HIGH");
  // Only tabs part fields, so both details, with the blank between them, stay one field;
  // DetailValue takes them apart.
  EXPECT_EQ(alarm->fields, std::vector<std::string>{"reading=8.2 threshold=8"});

  const std::optional<RecordedEvent> hold = ParseEventsLine("2026-12-13 07:55:30\tHOLD\tanna");
  ASSERT_TRUE(hold);
  EXPECT_EQ(hold->fields, std::vector<std::string>{"anna"});
  // An empty last field is a field.
  EXPECT_EQ(ParseEventsLine("2026-12-13 07:55:30\tNOTE\tanna\t3\t2026-12-13T07:00:00\t")->fields,
            (std::vector<std::string>{"anna", "3", "2026-12-13T07:00:00", ""}));

  // Each line breaks one rule: nothing at all, no kind, an empty kind, a 'T' for the blank, month
  // 13, hour 24, a two-digit year, a letter in the seconds, no time. The last three have the right
  // shape but no valid date: November has 30 days, 2026 is no leap year, and the year 0026 is
  // refused.
  for (const char* line :
       {"", "2026-12-13 02:14:07", "2026-12-13 02:14:07\t", "2026-12-13T02:14:07\tHOLD\tanna",
        "2026-13-13 02:14:07\tHOLD", "2026-12-13 24:14:07\tHOLD", "26-12-13 02:14:07\tHOLD",
        "2026-12-13 02:14:0x\tHOLD", "garbage\tHOLD", "2026-11-31 02:14:07\tHOLD",
        "2026-02-29 02:14:07\tHOLD", "0026-12-13 02:14:07\tHOLD"}) {
    EXPECT_FALSE(ParseEventsLine(line)) << line;
  }
}

TEST(EventsLineRead, DetailsAndEscapes) {
  EXPECT_EQ(DetailValue("reading=8.2 threshold=8", "threshold"), "8");
  EXPECT_EQ(DetailValue("since=2026-12-13T04:01:05 port=/dev/my port", "since"),
            "2026-12-13T04:01:05");
  // A value ends at the first blank, so a port name that contains one comes back shortened.
  EXPECT_EQ(DetailValue("since=2026-12-13T04:01:05 port=/dev/my port", "port"), "/dev/my");
  // A missing name gives no value, which differs from an empty one.
  EXPECT_FALSE(DetailValue("reading=8.2", "since"));
  EXPECT_FALSE(DetailValue("", "since"));

  // Every byte EventsField escapes comes back; an escape it never writes stands as it is.
  std::string everything;
  // Counts in an int, since a char could never reach 256 and the loop would not end. The string
  // includes the zero byte, tab, line end and backslash.
  for (int byte = 0; byte < 256; ++byte) everything += static_cast<char>(byte);
  EXPECT_EQ(UnescapeField(EventsField(everything)), everything);
  // Three incomplete or unknown escapes: an unknown letter, \x with a single digit, and a
  // backslash at the very end.
  EXPECT_EQ(UnescapeField("a\\q\\x4 \\"), "a\\q\\x4 \\");
}

TEST(EventsFileRead, TheChartsLinesInOrderAndNothingElse) {
  TempWorkDir dir;
  // Of these lines SETTING and LATER-KIND are well formed but not among the kinds kept, and the
  // typed line has no time. The line of 70000 characters must not stop the reading: the NOTE after
  // it is still expected. The last line lacks its '\n' and is left out without an error.
  WriteFile("qez1.events.txt",
            "2026-12-12 22:30:02\tPROGRAM-START\tanna\t1.6.0\n"
            "2026-12-12 22:40:12\tSETTING\tanna\tlow-threshold\t2\t1\n"
            "a line a person typed\n"
            "2026-12-13 02:14:07\tALARM-HIGH\treading=8.2 threshold=8\n"
            "2026-12-13 02:20:00\tLATER-KIND\tsomething\n"
            "2026-12-13 02:31:37\tALARM-CLEAR\treading=7.9 high=8\n" +
                std::string(70000, 'x') + "\n" +
                "2026-12-13 02:40:00\tNOTE\tanna\t1\t2026-12-13T02:30:00\tdoor open\n"
                "2026-12-13 02:41:00\tMETER-SIL");  // a crash mid-line
  const EventsRead read = ReadEventsFile("qez1.events.txt");
  EXPECT_EQ(read.error, "");
  EXPECT_FALSE(read.missing);
  std::vector<std::string> kinds;
  for (const RecordedEvent& event : read.events) kinds.push_back(event.kind);
  EXPECT_EQ(kinds,
            (std::vector<std::string>{"PROGRAM-START", "ALARM-HIGH", "ALARM-CLEAR", "NOTE"}));

  // A file that is not there is told apart from one that cannot be read: the folder exists, so
  // `missing` stays false and the error has to name it.
  EXPECT_TRUE(ReadEventsFile("no-such.events.txt").missing);
  ASSERT_EQ(::mkdir("folder.events.txt", 0755), 0);
  const EventsRead folder = ReadEventsFile("folder.events.txt");
  EXPECT_FALSE(folder.missing);
  EXPECT_NE(folder.error.find("folder.events.txt"), std::string::npos) << folder.error;
}

std::string At(DateTime time) { return EventsTime(time); }

// One row of the table below: the lines of an events file in order, and the periods they must
// give. `name` is printed when the row fails.
struct PeriodsCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<EventPeriod> periods;
};

TEST(EventPeriodsOf, FromTheLineThatBeginsToTheLineThatEnds) {
  using Kind = EventPeriod::Kind;
  // Closes whatever is still on after the last line; such a period carries true as its last value.
  const DateTime end = T(120);
  const auto line = [](DateTime time, const std::string& rest) { return At(time) + "\t" + rest; };
  // The meter's last reply, at minute 30. The silence is noticed only at minute 32, yet its period
  // has to begin at 30.
  const std::string since = "since=" + NoteTime(T(30));
  // In the second row ALARM-LOW at minute 5 does two things: it ends the high period and begins
  // the low one, which runs to minute 120. With silence and then a missing device, the one period
  // from 30 to 40 takes the later kind. After PROGRAM-END at 50 the clear at 70 finds nothing open
  // and changes nothing. In the row with the clock set back, the clear is stamped 01:00, before
  // the alarm's 02:00, so the period gets length zero instead of ending before it starts.
  const PeriodsCase cases[] = {
      {"high, then clear",
       {line(T(0), "ALARM-HIGH\treading=8.2 threshold=8"),
        line(T(10), "ALARM-CLEAR\treading=7.9 high=8")},
       {{Kind::AlarmHigh, T(0), T(10), false}}},
      {"high turns low, low still on at the end",
       {line(T(0), "ALARM-HIGH\treading=8.2 threshold=8"),
        line(T(5), "ALARM-LOW\treading=1.5 threshold=2")},
       {{Kind::AlarmHigh, T(0), T(5), false}, {Kind::AlarmLow, T(5), end, true}}},
      {"silent from the last reply to the reply again",
       {line(T(32), "METER-SILENT\t" + since), line(T(40), "METER-BACK\t" + since)},
       {{Kind::MeterSilent, T(30), T(40), false}}},
      {"silent, then its device gone: one period, gone",
       {line(T(32), "METER-SILENT\t" + since),
        line(T(35), "METER-GONE\t" + since + " port=/dev/ttyUSB0"),
        line(T(40), "METER-BACK\t" + since)},
       {{Kind::MeterGone, T(30), T(40), false}}},
      {"the program's end ends the alarm and the silence",
       {line(T(0), "ALARM-HIGH\treading=8.2 threshold=8"), line(T(32), "METER-SILENT\t" + since),
        line(T(50), "PROGRAM-END\tanna\t1.6.0\tclose"), line(T(60), "PROGRAM-START\tanna\t1.6.0"),
        line(T(70), "ALARM-CLEAR\treading=7.9 high=8")},
       {{Kind::AlarmHigh, T(0), T(50), false}, {Kind::MeterSilent, T(30), T(50), false}}},
      {"a clock set back ends nothing before it began",
       {line(T(0), "ALARM-HIGH\treading=8.2 threshold=8"),
        line(LocalDateTime(2026, 12, 13, 1, 0, 0), "ALARM-CLEAR\treading=7.9 high=8")},
       {{Kind::AlarmHigh, T(0), T(0), false}}},
      {"a clear with no alarm, a back with no silence: nothing",
       {line(T(0), "ALARM-CLEAR\treading=7.9 high=8"), line(T(0), "METER-BACK\t" + since)},
       {}},
  };
  for (const PeriodsCase& c : cases) {
    std::vector<RecordedEvent> events;
    // Each text has to parse, as the result is dereferenced unchecked; a row is for good lines
    // only.
    for (const std::string& text : c.lines) events.push_back(*ParseEventsLine(text));
    EXPECT_EQ(PeriodsOf(events, end), c.periods) << c.name;
  }
}

// A line written while the program runs counts as the same line read back from the file.
TEST(LogAnnotationsKept, FromTheFileAndFromEachLineWritten) {
  TempWorkDir dir;
  // Load is given the log's name, run.txt, and finds the events in run.events.txt beside it.
  WriteFile("run.events.txt", At(T(0)) + "\tALARM-HIGH\treading=8.2 threshold=8\n");
  LogAnnotations annotations;
  EXPECT_EQ(annotations.Load("run.txt"), "");
  EXPECT_TRUE(annotations.AnyOpen());
  const auto before = annotations.Generation();
  // HOLD makes no period, so Take returns false and the generation stays, which tells a caller
  // that nothing has to be drawn anew.
  EXPECT_FALSE(annotations.Take(At(T(0)) + "\tHOLD\tanna\n"));
  EXPECT_EQ(annotations.Generation(), before);
  EXPECT_TRUE(annotations.Take(At(T(1)) + "\tALARM-CLEAR\treading=7.9 high=8\n"));
  EXPECT_NE(annotations.Generation(), before);
  EXPECT_FALSE(annotations.AnyOpen());
  // The alarm was cleared at minute 1, so the end passed in, minute 60, does not stretch it.
  EXPECT_EQ(annotations.Periods(T(60)),
            (std::vector<EventPeriod>{{EventPeriod::Kind::AlarmHigh, T(0), T(1), false}}));

  // Another log: nothing of the first stays.
  EXPECT_EQ(annotations.Load("other.txt"), "");
  // other.txt has no events file. That is no error for Load, but the alarm loaded from the first
  // log has to be gone.
  EXPECT_TRUE(annotations.Periods(T(0)).empty());
}

}  // namespace

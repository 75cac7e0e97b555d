// The events file on disk: its name beside the log, lines appended after what is there, and a
// failure worded for the user instead of thrown.
#include <gtest/gtest.h>

#include <filesystem>

#include "notify/EventsFile.h"
#include "tests/support/LocalDate.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

namespace {

TEST(EventsFileName, BesideTheLogWithoutItsExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"qez1.txt", "qez1.events.txt"},
      {"logs/run.2.txt", "logs/run.2.events.txt"},
      {"/srv/cold room/week", "/srv/cold room/week.events.txt"},
      {"data.d/plain", "data.d/plain.events.txt"},
  };
  for (const auto& [log, events] : cases) EXPECT_EQ(EventsFileNameFor(log), events) << log;
}

AlarmEvent High(DateTime time, double reading) {
  AlarmEvent event;
  event.kind = AlarmEvent::Kind::AlarmHigh;
  event.time = time;
  event.reading = reading;
  event.threshold = 25;
  return event;
}

TEST(EventsFileAppend, EachEventALineAfterWhatIsThere) {
  TempWorkDir dir;
  WriteFile("qez1.events.txt", "2026-12-12 23:00:00\tMETER-BACK\tsince=2026-12-12T22:58:00\n");
  WriteFile("qez1.txt", "the log's bytes\r\n");
  const DateTime t = LocalDateTime(2026, 12, 13, 2, 30, 0);
  AlarmEvent clear = High(t + 60.0 / 86400.0, 24.5);
  clear.kind = AlarmEvent::Kind::AlarmClear;
  clear.cleared = AlarmState::High;
  EXPECT_EQ(AppendEvent("qez1.events.txt", High(t, 25.5)), "");
  EXPECT_EQ(AppendEvent("qez1.events.txt", clear), "");
  EXPECT_EQ(ReadFile(dir.File("qez1.events.txt")),
            "2026-12-12 23:00:00\tMETER-BACK\tsince=2026-12-12T22:58:00\n"
            "2026-12-13 02:30:00\tALARM-HIGH\treading=25.5 threshold=25\n"
            "2026-12-13 02:31:00\tALARM-CLEAR\treading=24.5 high=25\n");
  EXPECT_EQ(ReadFile("qez1.txt"), "the log's bytes\r\n");
}

TEST(EventsFileAppend, AFailureIsWordedNotThrown) {
  TempWorkDir dir;
  std::filesystem::create_directory("qez1.events.txt");
  const std::string failure = AppendEvent("qez1.events.txt", High(46367.5, 30.0));
  EXPECT_EQ(failure, "Cannot write the alarm event to qez1.events.txt: Is a directory.");
  EXPECT_NE(AppendEvent("no such folder/qez1.events.txt", High(46367.5, 30.0))
                .find("No such file or directory"),
            std::string::npos);
}

}  // namespace

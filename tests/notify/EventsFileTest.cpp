// The events file on disk: its name beside the log, lines appended after what is there, a
// failure worded for the user instead of thrown and told once, and only a regular file ever
// written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "core/EventsLine.h"
#include "files/FileNames.h"
#include "files/LogFile.h"
#include "notify/AlarmEventText.h"
#include "notify/EventsWriter.h"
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

// The alarm's lines go where every events line goes: beside the current log, after what the
// file holds, the log itself untouched.
TEST(EventsFileAppend, EachEventALineAfterWhatIsThere) {
  TempWorkDir dir;
  WriteFile("qez1.events.txt", "2026-12-12 23:00:00\tMETER-BACK\tsince=2026-12-12T22:58:00\n");
  WriteFile("qez1.txt", "the log's bytes\r\n");
  LogFile.Bind("qez1.txt");
  const DateTime t = LocalDateTime(2026, 12, 13, 2, 30, 0);
  AlarmEvent clear = High(t + 60.0 / 86400.0, 24.5);
  clear.kind = AlarmEvent::Kind::AlarmClear;
  clear.cleared = AlarmLevel::High;
  EXPECT_EQ(AppendEventsLine(EventsFileLine(High(t, 25.5))), "");
  EXPECT_EQ(AppendEventsLine(EventsFileLine(clear)), "");
  EXPECT_EQ(ReadFile(dir.File("qez1.events.txt")),
            "2026-12-12 23:00:00\tMETER-BACK\tsince=2026-12-12T22:58:00\n"
            "2026-12-13 02:30:00\tALARM-HIGH\treading=25.5 threshold=25\n"
            "2026-12-13 02:31:00\tALARM-CLEAR\treading=24.5 high=25\n");
  EXPECT_EQ(ReadFile("qez1.txt"), "the log's bytes\r\n");
}

TEST(EventsFileAppend, AFailureIsWordedNotThrown) {
  TempWorkDir dir;
  LogFile.Bind("no such folder/qez1.txt");
  EXPECT_EQ(AppendEventsLine(EventsFileLine(High(46367.5, 30.0))),
            "Cannot write the event to no such folder/qez1.events.txt: its folder was not found. "
            "The events are kept and written as soon as it can be.");
}

// A file that cannot be written is told once, not at every line, and again once it has been
// written in between or fails another way; each line says whether it was written. Its lines
// wait for it, in order, and hold up no other file's.
TEST(EventsFileAppend, AFailureIsToldOnceUntilWritingWorksAgain) {
  TempWorkDir dir;
  // Lines an earlier test of this process left waiting for a folder that never came.
  const std::size_t waitingBefore = EventsLinesHeldBack();
  std::vector<std::string> told;
  EventsWriter writer([&](const std::string& failure) { told.push_back(failure); });
  const std::string line = EventsFileLine(High(46367.5, 30.0));
  const std::string kept = " The events are kept and written as soon as it can be.";
  const std::string noFolder =
      "Cannot write the event to gone/qez1.events.txt: its folder was not found." + kept;

  LogFile.Bind("gone/qez1.txt");
  EXPECT_FALSE(writer.Write(line));
  EXPECT_FALSE(writer.Write(line));
  EXPECT_EQ(told, std::vector<std::string>{noFolder});

  std::filesystem::create_directory("qez1.events.txt");  // fails another way
  LogFile.Bind("qez1.txt");
  EXPECT_FALSE(writer.Write(line));
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1],
            "Cannot write the event to qez1.events.txt: it is a folder, not a file." + kept);

  std::filesystem::remove("qez1.events.txt");
  EXPECT_TRUE(writer.Write(line));
  LogFile.Bind("gone/qez1.txt");
  EXPECT_FALSE(writer.Write(line));
  EXPECT_EQ(told.size(), 3u) << "told again after a line was written";
  EXPECT_EQ(ReadFile("qez1.events.txt"), line + line) << "the line held back, then the new one";
  EXPECT_EQ(EventsLinesHeldBack(), waitingBefore + 3) << "gone/'s lines wait for their folder";
}

// The events file is not a way out of the log's folder: a symbolic link there (to a file in
// the folder above, or to a device) is not followed, a named pipe is not waited on, and none of
// them, nor what they lead to, changes.
struct StandsThere {
  const char* name;
  std::function<bool()> make;
  mode_t type;  // still at qez1.events.txt afterwards
  const char* reason;
};

void PrintTo(const StandsThere& c, std::ostream* os) { *os << c.name; }

class EventsFileNotAFile : public testing::TestWithParam<StandsThere> {};

TEST_P(EventsFileNotAFile, IsRefusedAndLeftAsItWas) {
  TempWorkDir above;
  WriteFile("victim.txt", "someone else's file\n");
  std::filesystem::create_directory("logs");
  // A null device node of our own (tests run as root): a fault cannot spoil the system's.
  ASSERT_EQ(mknod("null", S_IFCHR | 0666, makedev(1, 3)), 0);
  std::filesystem::current_path("logs");
  ASSERT_TRUE(GetParam().make());
  LogFile.Bind("qez1.txt");

  EXPECT_EQ(AppendEventsLine(EventsFileLine(High(46367.5, 30.0))),
            std::string("Cannot write the event to qez1.events.txt: ") + GetParam().reason +
                ". The events are kept and written as soon as it can be.");
  struct stat status;
  ASSERT_EQ(lstat("qez1.events.txt", &status), 0);
  EXPECT_EQ(status.st_mode & S_IFMT, GetParam().type);
  EXPECT_EQ(ReadFile(above.File("victim.txt")), "someone else's file\n");
  ASSERT_EQ(stat(above.File("null").c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device is still a device";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EventsFileNotAFile,
    testing::Values(
        StandsThere{"LinkOutOfTheFolder",
                    [] { return symlink("../victim.txt", "qez1.events.txt") == 0; }, S_IFLNK,
                    "it is a symbolic link, which is not followed for this file"},
        StandsThere{"LinkToADevice", [] { return symlink("../null", "qez1.events.txt") == 0; },
                    S_IFLNK, "it is a symbolic link, which is not followed for this file"},
        StandsThere{"NamedPipe", [] { return mkfifo("qez1.events.txt", 0600) == 0; }, S_IFIFO,
                    "it is a named pipe (FIFO), not a file"},
        StandsThere{"Folder", [] { return std::filesystem::create_directory("qez1.events.txt"); },
                    S_IFDIR, "it is a folder, not a file"}),
    [](const testing::TestParamInfo<StandsThere>& info) { return info.param.name; });

}  // namespace

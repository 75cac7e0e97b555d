// The window's title from what it shows: the log's name with its blanks, and the notes that
// follow it in their order.
#include <gtest/gtest.h>

#include "ui/WindowTitle.h"

namespace {

using Log = TitleParts::Log;

// Each row fills one TitleParts and compares the whole string, so a lost blank or a changed
// separator fails too. Notes follow in the order meter gone, no reply, publish trouble, unattended
// note, each led by "  -  "; an empty string leaves its note out.
TEST(WindowTitle, TheLogAndTheNotesInTheirOrder) {
  const struct {
    // Started puts seven blanks after "Logger." and Renamed five. With None the log's name is left
    // out even though the row supplies one, yet a note still shows, with its separator in front.
    Log log;
    const char* logName;
    const char* meterGone;
    const char* noReplySince;
    const char* publishTrouble;
    const char* unattendedNote;
    const char* title;
  } cases[] = {
      // Creation stopped before the log was named.
      {Log::None, "qez1.txt", "", "", "", "", ""},
      {Log::None, "qez1.txt", "", "", "", "no meter found", "  -  no meter found"},
      {Log::Started, "qez1.txt", "", "", "", "", "Logger.       qez1.txt"},
      {Log::Renamed, "/tmp/saved.txt", "", "", "", "", "Logger.     /tmp/saved.txt"},
      {Log::Started, "qez1.txt", "/dev/ttyUSB0", "", "", "",
       "Logger.       qez1.txt  -  meter disconnected (/dev/ttyUSB0), reconnecting"},
      {Log::Started, "qez1.txt", "", "12:00:05", "", "",
       "Logger.       qez1.txt  -  no reply since 12:00:05"},
      {Log::Renamed, "a.txt", "", "", "readings are not reaching the broker", "",
       "Logger.     a.txt  -  readings are not reaching the broker"},
      {Log::Started, "qez1.txt", "/dev/ttyUSB0", "12:00:05", "broker down", "scan again",
       "Logger.       qez1.txt  -  meter disconnected (/dev/ttyUSB0), reconnecting  -  no reply "
       "since 12:00:05  -  broker down  -  scan again"},
  };
  for (const auto& c : cases) {
    // Names the failing row by its expected title, since all rows share the same assertion.
    SCOPED_TRACE(c.title);
    TitleParts parts;
    parts.log = c.log;
    parts.logName = QString::fromUtf8(c.logName);
    parts.meterGone = QString::fromUtf8(c.meterGone);
    parts.noReplySince = QString::fromUtf8(c.noReplySince);
    parts.publishTrouble = QString::fromUtf8(c.publishTrouble);
    parts.unattendedNote = QString::fromUtf8(c.unattendedNote);
    EXPECT_EQ(WindowTitle(parts), QString::fromUtf8(c.title));
  }
}

}  // namespace

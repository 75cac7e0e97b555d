// The notes' lines: written one line per change and read back in order, so a note's text
// changed or the note taken away never rewrites the file; any text comes back as it was typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annotate/LogAnnotations.h"
#include "annotate/NoteBook.h"
#include "annotate/NoteLines.h"
#include "tests/support/LocalDate.h"

namespace {

// Pins the note lines from both sides: first the exact text the three line makers give, then what
// a LogAnnotations holds after taking lines one at a time, good and bad. The time a line is
// written and the moment its note is about are separate fields, so they differ here to be told
// apart. kDefrost lies before kDoor, which lets the read-back show its order.
const DateTime kWritten = LocalDateTime(2026, 12, 14, 9, 0, 0);
const DateTime kDoor = LocalDateTime(2026, 12, 13, 2, 14, 7);
const DateTime kDefrost = LocalDateTime(2026, 12, 13, 1, 0, 0);

TEST(NoteLinesWritten, OneLinePerChangeEveryFieldEscaped) {
  EXPECT_EQ(NoteLine(kWritten, "anna", 1, kDoor, "door open"),
            "2026-12-14 09:00:00\tNOTE\tanna\t1\t2026-12-13T02:14:07\tdoor open\n");
  // Tabs part the fields and a newline ends the line, so a typed tab or newline becomes a
  // backslash and a letter. The backslash itself is doubled, c\d being written c\\d, or it could
  // be read back as an escape.
  EXPECT_EQ(NoteLine(kWritten, "an\tna", 2, kDoor, "a\tb\nc\\d"),
            "2026-12-14 09:00:00\tNOTE\tan\\tna\t2\t2026-12-13T02:14:07\ta\\tb\\nc\\\\d\n");
  EXPECT_EQ(NoteChangedLine(kWritten, "anna", 1, "door shut at 02:20"),
            "2026-12-14 09:00:00\tNOTE-CHANGED\tanna\t1\tdoor shut at 02:20\n");
  EXPECT_EQ(NoteRemovedLine(kWritten, "anna", 1), "2026-12-14 09:00:00\tNOTE-REMOVED\tanna\t1\n");
}

TEST(NotesReadBack, AsTheLinesLeaveThem) {
  LogAnnotations notes;
  const std::string typed = "Tür offen\t— \"Nachtschicht\"\\ok";
  for (const std::string& line : {
           NoteLine(kWritten, "anna", 1, kDoor, typed),
           NoteLine(kWritten, "bob", 2, kDefrost, "defrost"),
           NoteLine(kWritten, "bob", 3, kDefrost, "second at the same moment"),
           NoteChangedLine(kWritten, "bob", 1, typed + " (shut at 02:20)"),
           NoteRemovedLine(kWritten, "anna", 3),
       }) {
    EXPECT_TRUE(notes.Take(line)) << line;
  }
  const std::vector<Note> standing = notes.Notes().Notes();
  // Ordered by the moment noted, not by number: note 2 at 01:00:00 comes before note 1 at
  // 02:14:07. A change keeps number and moment but puts the changer's name in place of the
  // writer's, so anna's note 1 is now bob's.
  EXPECT_EQ(standing, (std::vector<Note>{{2, kDefrost, "defrost", "bob"},
                                         {1, kDoor, typed + " (shut at 02:20)", "bob"}}));
  // Number 3 was used, if taken away: a new note never takes it.
  EXPECT_EQ(notes.Notes().NextNumber(), 4);
  ASSERT_NE(notes.Notes().Find(2), nullptr);
  EXPECT_EQ(notes.Notes().Find(3), nullptr);
}

TEST(NotesReadBack, LinesThatAreNoNoteChangeNothing) {
  LogAnnotations notes;
  // Note 1 must stand first, so that a repeated number and a change without its text have a real
  // note they could damage.
  ASSERT_TRUE(notes.Take(NoteLine(kWritten, "anna", 1, kDoor, "door open")));
  for (const char* line : {
           "2026-12-14 09:00:00\tNOTE\tanna\tx\t2026-12-13T02:14:07\tnot a number",
           "2026-12-14 09:00:00\tNOTE\tanna\t0\t2026-12-13T02:14:07\tnumbers start at 1",
           "2026-12-14 09:00:00\tNOTE\tanna\t1\t2026-12-13T02:14:07\tnumber 1 is taken",
           "2026-12-14 09:00:00\tNOTE\tanna\t5\t2026-12-13 02:14:07\tnot the note's time",
           "2026-12-14 09:00:00\tNOTE\tanna\t6",
           "2026-12-14 09:00:00\tNOTE-CHANGED\tanna\t9\tno note 9",
           "2026-12-14 09:00:00\tNOTE-REMOVED\tanna\t9",
           "2026-12-14 09:00:00\tNOTE-CHANGED\tanna\t1",
       }) {
    EXPECT_FALSE(notes.Take(line)) << line;
  }
  EXPECT_EQ(notes.Notes().Notes(), (std::vector<Note>{{1, kDoor, "door open", "anna"}}));
}

}  // namespace

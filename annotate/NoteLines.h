// The notes' lines in the events file: a note written on the chart, its text changed, and the
// note taken away. A note is never rewritten in place: each change is a line of its own, and
// reading the lines in order gives the notes as they stand (NoteBook). Every field is written
// by EventsField, so that no text can hold the TAB or the line end between them.
#pragma once

#include <string>
#include <string_view>

#include "base/DateTime.h"

// "<time>\tNOTE\t<user>\t<number>\t<at>\t<text>\n": note `number` says `text` about the
// moment `at` (YYYY-MM-DDThh:mm:ss); `time` is when it was written.
std::string NoteLine(DateTime time, std::string_view user, int number, DateTime at,
                     std::string_view text);
// "<time>\tNOTE-CHANGED\t<user>\t<number>\t<text>\n": the note says `text` from now on.
std::string NoteChangedLine(DateTime time, std::string_view user, int number,
                            std::string_view text);
// "<time>\tNOTE-REMOVED\t<user>\t<number>\n": the note is taken away.
std::string NoteRemovedLine(DateTime time, std::string_view user, int number);

// A moment as the note's `at` field has it: "2026-12-13T02:14:07", cut to the second.
std::string NoteTime(DateTime at);

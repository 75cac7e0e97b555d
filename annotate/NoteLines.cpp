// The notes' lines, each field escaped.
#include "annotate/NoteLines.h"

#include <ctime>

#include "notify/AuditLines.h"
#include "notify/EventsTime.h"

namespace {

// Builds the note lines on one common head, so that ParseEventsLine gives back the user as field 0
// and the number as field 1, where NoteBook::Take looks for them. A new note then has its moment
// and text as fields 2 and 3, a changed one its text as field 2.
std::string Head(DateTime time, const char* kind, std::string_view user, int number) {
  return EventsTime(time) + "\t" + kind + "\t" + EventsField(user) + "\t" + std::to_string(number);
}

}  // namespace

std::string NoteTime(DateTime at) {
  const std::tm local = LocalFromDateTime(at);
  // A four-digit year makes 19 characters, the length ParseEventsTime asks for.
  char text[32] = {};
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return std::string(text, length);
}

std::string NoteLine(DateTime time, std::string_view user, int number, DateTime at,
                     std::string_view text) {
  return Head(time, "NOTE", user, number) + "\t" + NoteTime(at) + "\t" + EventsField(text) + "\n";
}

std::string NoteChangedLine(DateTime time, std::string_view user, int number,
                            std::string_view text) {
  return Head(time, "NOTE-CHANGED", user, number) + "\t" + EventsField(text) + "\n";
}

std::string NoteRemovedLine(DateTime time, std::string_view user, int number) {
  return Head(time, "NOTE-REMOVED", user, number) + "\n";
}

// The events file beside a log read back: each line's time, kind and fields, for the chart to
// show what happened (the alarm, the meter's silences) and the notes written on it. The file
// is the program's own, but a person or a script may have been at it: a line that does not
// read as an events line is passed over, never an error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"

struct RecordedEvent {
  DateTime time = 0.0;  // the first field, local time
  std::string kind;     // "ALARM-HIGH", "NOTE", ...
  // The fields after the kind, as written: escaped in audit and note lines (UnescapeField).
  std::vector<std::string> fields;
};

// One line without its line end: "<YYYY-MM-DD hh:mm:ss>\t<KIND>\t<field>...". None when its
// time is not such a time or its kind is empty.
std::optional<RecordedEvent> ParseEventsLine(std::string_view line);

// "YYYY-MM-DD hh:mm:ss" (`separator` ' ') or "YYYY-MM-DDThh:mm:ss" ('T') as a local
// date-time; none when the text is not one.
std::optional<DateTime> ParseEventsTime(std::string_view text, char separator);

// The value of `name` in an alarm's or the meter's details ("reading=8.2 threshold=8"): the
// text after "name=" up to the next blank; none when it is not there.
std::optional<std::string_view> DetailValue(std::string_view details, std::string_view name);

// Undoes what EventsField escaped: \\, \t, \n, \r and \xhh. An escape that is not one of these
// stands as it is.
std::string UnescapeField(std::string_view field);

// Whether the chart has a use for lines of this kind: the alarm's, the meter's, the program's
// start and end (which end what was going on) and the notes.
bool ShownOnChart(std::string_view kind);

struct EventsRead {
  std::vector<RecordedEvent> events;  // in the file's order, the kinds ShownOnChart only
  bool missing = false;               // no file there: a log without events
  std::string error;                  // why the file could not be read, worded for the user
};

// Reads the events file at `path`. A line longer than 64 KiB is passed over.
EventsRead ReadEventsFile(const std::string& path);

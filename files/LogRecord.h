// One line of a saved log as its replay reads it. Only the first 105 characters of a line
// count (LogLines keeps no more). A record's fields start after k + 1 digits of count that end
// at the first TAB among columns 2 to 6 (k = 5 without one); the layout of the time and the
// reading after it is described in LogReplay.h.
#pragma once

#include <string>
#include <string_view>

// The header's date as the replay takes it from the log's first line (without its line end):
// column 30 on, at most 10 characters.
std::string HeaderDateOf(std::string_view headerLine);

// The time of day of a record line (without its line end) as the replay reads it, as a fraction
// of a day; false when the replay would stop at that line.
bool RecordTimeOf(std::string_view line, double& dayFraction);

enum class RecordRead {
  Point,    // a time and a reading
  NoPoint,  // a time, but no sign column: no point, and the days stay as they were
  BadTime,  // the replay stops here
};

struct RecordPoint {
  // The time of day as a fraction of a day, in whole seconds.
  double time = 0.0;
  // The reading, or NaN when it is no temperature.
  double value = 0.0;
  // For a reading that is no temperature, the record from its sign column on; empty otherwise.
  std::string_view gapText;
  // For BadTime, the text that is no time.
  std::string_view badTime;
};

// Reads a record line (without its line end, at most 105 characters). The views point into
// `line`.
RecordRead ReadRecord(std::string_view line, RecordPoint& point);

// Why a replay stopped at a record whose time text is `timeText`.
std::string BadTimeMessage(std::string_view timeText);

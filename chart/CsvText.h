// The points of a view as CSV text, made without Qt so that the CSV export can make it on a
// thread of its own: the header line "time,temperature", then one line per point, the local
// date-time in ISO 8601 with its UTC offset, to the second, and the temperature with a decimal
// point whatever the locale; a point that is no temperature has its reading's text, quoted
// when it needs to be. Lines end in CR LF. Where notes were written on the chart among the
// points, a third column "note" holds each note on the line of the point nearest its time;
// without notes the file is as it always was.
#pragma once

#include <climits>
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/DateTime.h"

inline constexpr std::string_view kCsvHeader = "time,temperature\r\n";
inline constexpr std::string_view kCsvHeaderWithNotes = "time,temperature,note\r\n";

// The points of a view as the export takes them, copied on the window's thread.
struct CsvPoints {
  std::vector<DateTime> xs;
  std::vector<double> ys;
  // The reading's text (UTF-8) of each point that is no temperature and has one, by the
  // point's index, in ascending order.
  std::vector<std::pair<std::size_t, std::string>> texts;
  // The notes (UTF-8) by the index of the point they go with, in ascending order, one entry
  // to a point; empty when there are none, and the file has no note column.
  std::vector<std::pair<std::size_t, std::string>> notes;

  std::size_t Size() const { return xs.size(); }
};

// The header line: with the note column when there are notes.
std::string_view CsvHeaderOf(const CsvPoints& points);

// Puts each of `notes` (a moment, as xs has them, and its text) on the point nearest to it in
// time; notes that meet at one point are joined by "; ". Notes before the first point or after
// the last go with it. Nothing when there are no points.
void AttachNotes(CsvPoints& points, std::vector<std::pair<DateTime, std::string>> notes);

// Makes the lines. It keeps the local hour it last met with its offset from UTC: the offset
// changes a few times a year, and asking for it at every point made a long export take
// seconds.
class CsvLineMaker {
 public:
  // Appends the lines of the points [from, to).
  void Append(const CsvPoints& points, std::size_t from, std::size_t to, std::string& out);
  // Appends one point's line; `text` counts only where `y` is no temperature. With `noted`,
  // the line has the note column, holding `note`.
  void AppendLine(DateTime x, double y, std::string_view text, std::string& out, bool noted = false,
                  std::string_view note = {});
  // Appends the local date-time: 2026-12-11T14:05:09+01:00.
  void AppendTime(DateTime x, std::string& out);

 private:
  // The hour being written: "yyyy-MM-ddTHH:" and its offset, "+01:00". An hour in which the
  // clock is changed takes each point's offset on its own.
  struct Hour {
    int year = INT_MIN;
    int yearDay = 0;
    int hour = 0;
    std::time_t start = 0;  // its local fields counted as if they were UTC
    std::string prefix;
    std::string offset;
    bool oneOffset = false;
  };
  void StartHour(const std::tm& local);

  Hour hour_;
};

// The offset from UTC, in seconds, of the local wall-clock time whose fields, counted as if
// they were UTC, make `local`. A time the clock passes twice has the first one's; a time it
// skips, the offset before the change, as a clock not yet put forward shows it.
long LocalOffsetOf(std::time_t local);

// The shortest text that reads back as the same number, with a decimal point whatever the
// locale, as the CSV export has always written it: a whole number has its shortest digits
// padded with zeros (2^60 is 1152921504606847000, not the exact 1152921504606846976), and
// -0 is 0.
void AppendNumber(double value, std::string& out);

// A field as RFC 4180 has it: quoted when it holds a comma, a quote or a line break.
void AppendCsvField(std::string_view text, std::string& out);

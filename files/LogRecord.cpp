// Reading one line of a saved log, as its replay reads it: the header's date, and a record's
// time and reading from the columns the logger writes them in.
#include "files/LogRecord.h"

#include <algorithm>
#include <limits>

#include "base/QuotedText.h"
#include "base/ReadingValue.h"
#include "files/LocaleFormats.h"

namespace {

// Only this much of a line counts.
constexpr std::size_t kLineLimit = 105;

// The header's date: column 30 on, at most 10 characters.
constexpr std::size_t kDateColumn = 30;
constexpr std::size_t kDateLength = 10;

// What the point of a reading that is no temperature gets: one NaN for all of them, so that
// the chart breaks its line there.
constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

// Columns first..first+count-1 of a line (from 1), fewer or none where the line is shorter.
std::string_view Columns(std::string_view line, std::size_t first, std::size_t count) {
  if (first - 1 > line.size()) return {};
  return line.substr(first - 1, count);
}

// Where a record's fields start: k = (column of the first TAB among columns 2 to 6) - 2,
// or 5 without one. The logger numbers its records on past 999,999 (a long log at two seconds
// a reading passes that in 23 days): a count of seven digits or more, all digits up to its TAB,
// moves the fields on with it, so the program reads back every record it wrote.
std::size_t FieldShift(std::string_view line) {
  const std::size_t last = std::min<std::size_t>(line.size(), 6);
  for (std::size_t i = 1; i < last; ++i) {
    if (line[i] == '\t') return i - 1;
  }
  std::size_t i = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
  if (i >= 6 && i < line.size() && line[i] == '\t') return i - 1;
  return 5;
}

// A record's time text and the column of its reading's sign (columns from 1).
struct RecordFields {
  std::string_view time;
  std::size_t signColumn;
};

// The 24-hour formats write eight-character times, read from fixed columns: the time in
// k + 3 to k + 10, the sign in k + 12, whatever those columns hold. A time of another width
// (the 12-hour "02:05:09 PM", or a format shorter than eight) is found by its closing TAB
// instead: when column k + 3 starts a field that a TAB ends anywhere but in column k + 11,
// that field is the time and the sign follows its TAB. A TAB in column k + 3 itself stops the
// replay.
RecordFields FieldsOf(std::string_view line) {
  const std::size_t k = FieldShift(line);
  const std::size_t timeStart = k + 2;  // index of column k + 3
  if (timeStart < line.size() && line[timeStart] != '\t') {
    const std::size_t tab = line.find('\t', timeStart);
    if (tab != std::string_view::npos && tab != k + 10) {
      return {line.substr(timeStart, tab - timeStart), tab + 2};
    }
  }
  return {Columns(line, k + 3, 8), k + 12};
}

// The reading of a record, as ConvertReading gives it, quicker for the shape the logger
// writes (a million of them in a full log): six characters of digits with at most one "."
// among them are a whole number divided by a power of ten. Both are exact doubles, so the one
// division rounds correctly, as ConvertReading does. Any other text goes to ConvertReading.
double ReadingValue(std::string_view text) {
  if (text.size() != 6) return ConvertReading(text);
  int mantissa = 0;
  int fractionDigits = -1;  // -1 until the "."
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + (c - '0');
      if (fractionDigits >= 0) ++fractionDigits;
    } else if (c == '.' && fractionDigits < 0) {
      fractionDigits = 0;
    } else {
      return ConvertReading(text);
    }
  }
  static constexpr double kPowersOfTen[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5};
  return mantissa / kPowersOfTen[fractionDigits < 0 ? 0 : fractionDigits];
}

// strptime lets whitespace such as a TAB stand before each number of a time. In a record that
// means the fields are not where the count put them, as when a TAB opens the time text: such a
// record is not read as a time, nor is one with another control character in its time.
bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool ReadRecordTime(const RecordFields& fields, double& time) {
  return !HasControlCharacter(fields.time) && ParseLongTime(fields.time, time);
}

}  // namespace

std::string HeaderDateOf(std::string_view headerLine) {
  return std::string(Columns(headerLine.substr(0, kLineLimit), kDateColumn, kDateLength));
}

bool RecordTimeOf(std::string_view line, double& dayFraction) {
  return ReadRecordTime(FieldsOf(line.substr(0, kLineLimit)), dayFraction);
}

RecordRead ReadRecord(std::string_view line, RecordPoint& point) {
  const RecordFields fields = FieldsOf(line);
  if (!ReadRecordTime(fields, point.time)) {
    point.badTime = fields.time;
    return RecordRead::BadTime;
  }
  // A record without its sign column gives no point and leaves the days as they were.
  const std::size_t signColumn = fields.signColumn;
  if (line.size() < signColumn || line[signColumn - 1] == '\0') return RecordRead::NoPoint;

  // Anything but "+" in the sign column makes the reading negative; stored logs rely on it.
  double value = ReadingValue(Columns(line, signColumn + 1, 6));
  if (line[signColumn - 1] != '+') value = -value;
  point.gapText = {};
  // "ERR" or "+9e9999" is logged as it came, but is no temperature: the line breaks there.
  if (!IsTemperature(value)) {
    value = kGap;
    // Kept as logged, so that what is exported from the chart shows what the meter said.
    point.gapText = line.substr(signColumn - 1);
  }
  point.value = value;
  return RecordRead::Point;
}

std::string BadTimeMessage(std::string_view timeText) {
  return Quoted(timeText) + " is not a valid time";
}

// Reading the events file back.
#include "annotate/RecordedEvents.h"

#include <fcntl.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <ctime>

#include "files/LogFileError.h"
#include "files/PosixFile.h"

namespace {

// Turns the bytes of an events file into events. ReadEventsFile cuts what it reads into lines,
// ParseEventsLine splits each at its TABs and has ParseEventsTime check the first part, and
// ShownOnChart decides whether the event is kept. The fields stay as written: whoever uses an
// event calls DetailValue or UnescapeField on the ones it needs. No state is kept between calls.
constexpr std::size_t kLongestLine = 64 * 1024;

// `digits` decimal digits at `at`, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t digits) {
  // The caller must have made sure that the text reaches this far. from_chars stops at the first
  // character it cannot use, so "1a" ends one short of its two digits and gives -1.
  int value = 0;
  const char* first = text.data() + at;
  const auto [end, error] = std::from_chars(first, first + digits, value);
  return error == std::errc() && end == first + digits ? value : -1;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<DateTime> ParseEventsTime(std::string_view text, char separator) {
  // 2026-12-13 02:14:07
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != separator ||
      text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  // The length was checked above, so each place read here lies within the text. A part that is no
  // number comes back as -1, which the ranges below refuse.
  const int year = Digits(text, 0, 4);
  const int month = Digits(text, 5, 2);
  const int day = Digits(text, 8, 2);
  const int hour = Digits(text, 11, 2);
  const int minute = Digits(text, 14, 2);
  const int second = Digits(text, 17, 2);
  // No logger wrote before 1900: a year such as 0026 is a typing slip, and would not read back
  // as it was written.
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  const DateTime time = DateTimeFromLocal(local);
  // A day the month does not have (the 31st of November) is no date.
  const std::tm back = LocalFromDateTime(time);
  if (back.tm_mday != day || back.tm_mon != month - 1) return std::nullopt;
  return time;
}

std::optional<RecordedEvent> ParseEventsLine(std::string_view line) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t tab = line.find('\t', from);
    // After the last TAB, tab is npos and the length far too large; substr cuts it to what is
    // left. An empty field between two TABs is kept, so later fields do not move up.
    parts.push_back(line.substr(from, tab - from));
    if (tab == std::string_view::npos) break;
    from = tab + 1;
  }
  // The time and the kind must be there, which also makes the step of two past begin() below
  // valid; a line without further fields is still an event.
  if (parts.size() < 2 || parts[1].empty()) return std::nullopt;
  const std::optional<DateTime> time = ParseEventsTime(parts[0], ' ');
  if (!time) return std::nullopt;
  RecordedEvent event;
  event.time = *time;
  event.kind = std::string(parts[1]);
  event.fields.assign(parts.begin() + 2, parts.end());
  return event;
}

std::optional<std::string_view> DetailValue(std::string_view details, std::string_view name) {
  // Pairs are separated by one blank; only the port, always last, may hold a blank itself.
  for (std::size_t at = 0; at < details.size();) {
    const std::size_t blank = details.find(' ', at);
    const std::string_view pair = details.substr(at, blank - at);
    const std::size_t equals = pair.find('=');
    // The whole name must match: asking for "since" does not find "sincere=1". Of two pairs with
    // one name, the first counts.
    if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
      return pair.substr(equals + 1);
    }
    if (blank == std::string_view::npos) break;
    at = blank + 1;
  }
  return std::nullopt;
}

std::string UnescapeField(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    // A backslash that ends the field has nothing to escape and is kept.
    if (c != '\\' || i + 1 == field.size()) {
      text += c;
      continue;
    }
    const char next = field[i + 1];
    if (next == '\\' || next == 't' || next == 'n' || next == 'r') {
      text += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
      ++i;
    } else if (next == 'x' && i + 3 < field.size() && HexDigit(field[i + 2]) >= 0 &&
               HexDigit(field[i + 3]) >= 0) {
      // Two hex digits make one byte: \x41 gives 4 * 16 + 1 = 65, the letter A.
      text += static_cast<char>(HexDigit(field[i + 2]) * 16 + HexDigit(field[i + 3]));
      i += 3;
    } else {
      // Only the backslash is added; the character after it is read by the next pass as an
      // ordinary one.
      text += c;
    }
  }
  return text;
}

bool ShownOnChart(std::string_view kind) {
  // PeriodsOf and NoteBook::Take act on these kinds. One missing here is dropped both when the
  // file is read and when a line is taken live.
  static constexpr std::array<std::string_view, 11> kShown = {
      "ALARM-HIGH",    "ALARM-LOW",   "ALARM-CLEAR", "METER-SILENT", "METER-GONE",  "METER-BACK",
      "PROGRAM-START", "PROGRAM-END", "NOTE",        "NOTE-CHANGED", "NOTE-REMOVED"};
  for (const std::string_view shown : kShown) {
    if (kind == shown) return true;
  }
  return false;
}

EventsRead ReadEventsFile(const std::string& path) {
  EventsRead read;
  UniqueFd fd;
  if (const int error = OpenRegularFd(path.c_str(), O_RDONLY, 0, fd)) {
    if (error == ENOENT) {
      read.missing = true;
    } else {
      read.error = MakeLogFileError("read the events file", path, error).what();
    }
    return read;
  }
  std::string line;
  bool tooLong = false;
  // Ends one line, and must run for the overlong ones too: it resets both the text and the flag,
  // without which every later line would be dropped as well.
  const auto take = [&] {
    if (!tooLong) {
      if (std::optional<RecordedEvent> event = ParseEventsLine(line);
          event && ShownOnChart(event->kind)) {
        read.events.push_back(std::move(*event));
      }
    }
    line.clear();
    tooLong = false;
  };
  std::array<char, 65536> buffer;
  for (;;) {
    std::size_t got = 0;
    if (const int error = ReadSome(fd.Get(), buffer.data(), buffer.size(), got)) {
      read.error = MakeLogFileError("read the events file", path, error).what();
      return read;
    }
    if (got == 0) break;
    std::string_view chunk(buffer.data(), got);
    while (!chunk.empty()) {
      const std::size_t end = chunk.find('\n');
      const std::string_view part = chunk.substr(0, end);
      // A line may be spread over several reads, so its parts are gathered here. Once it is too
      // long, the rest is skipped up to its line end, and memory stays bounded.
      if (!tooLong && line.size() + part.size() <= kLongestLine) {
        line.append(part);
      } else {
        tooLong = true;
      }
      if (end == std::string_view::npos) break;
      take();
      chunk.remove_prefix(end + 1);
    }
  }
  // A last line without its line end was cut short by a crash or is being written: it counts
  // only when it reads whole.
  if (!line.empty()) take();
  return read;
}

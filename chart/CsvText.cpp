// CSV lines of chart points, without Qt.
#include "chart/CsvText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Turns points into CSV text, appending to a string the caller owns, so that one buffer can serve
// slice after slice. AttachNotes ties notes to point indices beforehand; Append then walks points,
// texts and notes in step and has AppendLine join the fields. The line maker keeps the current
// hour between calls, so points in time order seldom need the time zone looked up.
constexpr long kDay = 86400;

long OffsetAt(std::time_t instant) {
  std::tm local{};
  if (::localtime_r(&instant, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

// "+01:00": whole minutes, as the offset has always been written.
std::string OffsetText(long offset) {
  // The sign is written apart from the size, so -12600 seconds gives 210 minutes and "-03:30".
  const long minutes = std::labs(offset) / 60;
  char text[48];
  std::snprintf(text, sizeof text, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return text;
}

void AppendTwoDigits(int value, std::string& out) {
  out += static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

}  // namespace

long LocalOffsetOf(std::time_t local) {
  // The offsets a day before and after bracket every instant this local time can be; no zone
  // changes its clock twice within two days.
  const long before = OffsetAt(local - kDay);
  const long after = OffsetAt(local + kDay);
  // An offset fits when the instant it leads to really has that offset.
  const bool beforeFits = OffsetAt(local - before) == before;
  const bool afterFits = OffsetAt(local - after) == after;
  // The larger offset is the earlier instant. Where +02:00 goes back to +01:00 at 03:00, 02:30
  // fits both 7200 and 3600, and 7200 is its first passing.
  if (beforeFits && afterFits) return std::max(before, after);
  if (afterFits) return after;
  // Also reached when neither fits: where 02:00 jumps to 03:00, 02:30 is skipped and keeps the
  // offset from before.
  return before;
}

// The value must be finite, which AppendLine checks: "inf" has no exponent for the code below to
// read.
void AppendNumber(double value, std::string& out) {
  char text[32];
  const std::to_chars_result shortest = std::to_chars(text, text + sizeof text, value);
  const std::string_view plain(text, static_cast<std::size_t>(shortest.ptr - text));
  if (plain.find_first_of(".e") != std::string_view::npos) {
    out += plain;
    return;
  }
  if (value == 0) {
    out += '0';
    return;
  }
  // A whole number: to_chars writes its exact value, which has more digits than it takes.
  char scientific[32];
  const std::to_chars_result s = std::to_chars(scientific, scientific + sizeof scientific, value,
                                               std::chars_format::scientific);
  const std::string_view digitsAndExponent(scientific,
                                           static_cast<std::size_t>(s.ptr - scientific));
  const std::size_t e = digitsAndExponent.find('e');
  int exponent = 0;
  const char* sign = scientific + e + 1;
  // from_chars takes a minus sign but not a plus, so the plus is stepped over.
  std::from_chars(*sign == '+' ? sign + 1 : sign, s.ptr, exponent);
  std::size_t digits = 0;
  for (const char c : digitsAndExponent.substr(0, e)) {
    if (c == '-') {
      out += c;
    } else if (c != '.') {
      out += c;
      ++digits;
    }
  }
  // A whole number has exponent + 1 digits: 2^60 is 1.152921504606847e+18, so its 16 digits get 3
  // zeros to make 19.
  out.append(static_cast<std::size_t>(exponent + 1) - digits, '0');
}

void AppendCsvField(std::string_view text, std::string& out) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void CsvLineMaker::StartHour(const std::tm& local) {
  hour_.year = local.tm_year;
  hour_.yearDay = local.tm_yday;
  hour_.hour = local.tm_hour;
  std::tm start = local;
  start.tm_min = 0;
  start.tm_sec = 0;
  hour_.start = ::timegm(&start);
  char prefix[64];
  const int year = local.tm_year + 1900;
  std::snprintf(prefix, sizeof prefix, "%s%04d-%02d-%02dT%02d:", year < 0 ? "-" : "",
                std::abs(year), local.tm_mon + 1, local.tm_mday, local.tm_hour);
  hour_.prefix = prefix;
  const long first = LocalOffsetOf(hour_.start);
  // Comparing the hour's first and last second shows whether the offset changes between them.
  hour_.oneOffset = first == LocalOffsetOf(hour_.start + 3599);
  hour_.offset = OffsetText(first);
}

void CsvLineMaker::AppendTime(DateTime x, std::string& out) {
  const std::tm local = LocalFromDateTime(x);
  // The year starts as INT_MIN, so the first point fills the hour.
  if (local.tm_hour != hour_.hour || local.tm_yday != hour_.yearDay ||
      local.tm_year != hour_.year) {
    StartHour(local);
  }
  out += hour_.prefix;
  AppendTwoDigits(local.tm_min, out);
  out += ':';
  AppendTwoDigits(local.tm_sec, out);
  if (hour_.oneOffset) {
    out += hour_.offset;
  } else {
    out += OffsetText(LocalOffsetOf(hour_.start + local.tm_min * 60 + local.tm_sec));
  }
}

void CsvLineMaker::AppendLine(DateTime x, double y, std::string_view text, std::string& out,
                              bool noted, std::string_view note) {
  AppendTime(x, out);
  out += ',';
  // A point that is not finite and has no text leaves its field empty.
  if (std::isfinite(y)) {
    AppendNumber(y, out);
  } else {
    AppendCsvField(text, out);
  }
  if (noted) {
    out += ',';
    AppendCsvField(note, out);
  }
  out += "\r\n";
}

std::string_view CsvHeaderOf(const CsvPoints& points) {
  return points.notes.empty() ? kCsvHeader : kCsvHeaderWithNotes;
}

void AttachNotes(CsvPoints& points, std::vector<std::pair<DateTime, std::string>> notes) {
  points.notes.clear();
  if (points.xs.empty()) return;
  // Ascending times give ascending indices, so notes that share a point arrive one after another
  // and only the last entry needs checking. Being stable, the sort joins notes of the same moment
  // in the order given.
  std::stable_sort(notes.begin(), notes.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [at, text] : notes) {
    const auto after = std::lower_bound(points.xs.begin(), points.xs.end(), at);
    std::size_t index = static_cast<std::size_t>(after - points.xs.begin());
    // `after` is the first point not earlier than the note, and a tie goes to the point before:
    // between points at 10 and 20, a note at 15 goes to 10 and one at 16 to 20.
    if (after == points.xs.end() ||
        (after != points.xs.begin() && at - *(after - 1) <= *after - at)) {
      --index;
    }
    if (!points.notes.empty() && points.notes.back().first == index) {
      points.notes.back().second += "; " + text;
    } else {
      points.notes.emplace_back(index, std::move(text));
    }
  }
}

void CsvLineMaker::Append(const CsvPoints& points, std::size_t from, std::size_t to,
                          std::string& out) {
  // Finds where a slice's entries begin, so each call stands alone whatever slice came before.
  const auto firstAt = [from](const auto& entries) {
    return std::lower_bound(
        entries.begin(), entries.end(), from,
        [](const auto& entry, std::size_t index) { return entry.first < index; });
  };
  auto text = firstAt(points.texts);
  auto note = firstAt(points.notes);
  // Asked of the whole export, not the slice, so that each line has as many columns as the header.
  const bool noted = !points.notes.empty();
  for (std::size_t i = from; i < to; ++i) {
    std::string_view reading;
    if (text != points.texts.end() && text->first == i) {
      reading = text->second;
      ++text;
    }
    std::string_view noteText;
    if (note != points.notes.end() && note->first == i) {
      noteText = note->second;
      ++note;
    }
    AppendLine(points.xs[i], points.ys[i], reading, out, noted, noteText);
  }
}

// Fuzz target for replaying a saved log: any bytes as the file's contents, read through a
// memory-backed descriptor. The result must keep its promises (x never decreases, one y per
// x, a y that is a number or a gap, a short date, no more records than lines, progress told
// once a block) and equal what a plain line-by-line reading of the same bytes gives. Some
// inputs are also replayed with their records moved across the reader's block boundary, which
// must change nothing.
#include <langinfo.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/MeterReply.h"
#include "files/LocaleFormats.h"
#include "files/LogReplay.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

constexpr std::size_t kLineLimit = 105;  // what the replay keeps of a line
// The reader's blocks: 256 KiB, the first with room for the kept start of a line.
constexpr std::size_t kBlock = 256 * 1024;
constexpr std::size_t kFirstBlock = kBlock + kLineLimit + 1;

// A memory file holding `bytes`. Two files for the whole run, one for ordinary inputs and one
// for the large shifted ones, each rewritten in place so that its pages stay allocated.
int MemoryFile(std::string_view bytes, bool large) {
  static const int fds[2] = {memfd_create("replay-input", MFD_CLOEXEC),
                             memfd_create("replay-shifted", MFD_CLOEXEC)};
  const int fd = fds[large ? 1 : 0];
  FUZZ_CHECK(fd >= 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, done);
    FUZZ_CHECK(n > 0);
    done += static_cast<std::size_t>(n);
  }
  FUZZ_CHECK(ftruncate(fd, static_cast<off_t>(bytes.size())) == 0);
  FUZZ_CHECK(lseek(fd, 0, SEEK_SET) == 0);
  return fd;
}

ReplayResult Replay(std::string_view bytes, bool large = false) {
  // Progress comes after each block: more read each time, never more than the file, and
  // never more often than its blocks allow.
  std::size_t calls = 0;
  std::uint64_t previous = 0;
  auto progress = [&](std::uint64_t done, std::uint64_t size) {
    FUZZ_CHECK(size == bytes.size());
    FUZZ_CHECK(done > previous && done <= size);
    previous = done;
    ++calls;
    return true;
  };
  // A memory file cannot fail to read, so nothing may be thrown here.
  const ReplayResult result = ReadLogForReplay(MemoryFile(bytes, large), "fuzz.txt", progress);
  FUZZ_CHECK(calls <= bytes.size() / kBlock + 1);
  FUZZ_CHECK(!result.cancelled);
  return result;
}

// The lines as the replay sees them: split at LF, a CR right before the LF dropped, at most
// kLineLimit bytes of each kept. A last line without LF is a line too, kept as it stands.
std::vector<std::string_view> LinesOf(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    std::string_view line = bytes.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.push_back(line.substr(0, kLineLimit));
    if (lf == std::string_view::npos) break;
    bytes.remove_prefix(lf + 1);
  }
  return lines;
}

// Columns first.. of a line (from 1), count of them at most.
std::string_view Cols(std::string_view line, std::size_t first, std::size_t count) {
  return first - 1 > line.size() ? std::string_view() : line.substr(first - 1, count);
}

// What the replay must give, worked out record by record from the lines. Times go through
// strptime with the locale's format, readings through ConvertReading, so that the replay's
// quicker paths for both are held to the general ones.
ReplayResult Expected(const std::vector<std::string_view>& lines) {
  ReplayResult r;
  if (!lines.empty()) r.headerDate = std::string(Cols(lines[0], 30, 10));
  double days = 0.0;
  double previous = 0.0;
  for (std::size_t n = 2; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    ++r.recordsRead;
    // The fields start after the count, which ends at the first TAB in columns 2 to 6, or,
    // for seven digits or more, at the TAB right after them.
    std::size_t k = 5;
    bool found = false;
    for (std::size_t i = 1; i < std::min<std::size_t>(line.size(), 6); ++i) {
      if (line[i] == '\t') {
        k = i - 1;
        found = true;
        break;
      }
    }
    if (!found) {
      const std::size_t digits = line.find_first_not_of("0123456789");
      if (digits != std::string_view::npos && digits >= 6 && line[digits] == '\t') {
        k = digits - 1;
      }
    }
    // The time is the eight columns from k + 3 and the sign is in k + 12, unless column k + 3
    // opens a field (holds something other than a TAB) whose closing TAB is somewhere other
    // than column k + 11: then the time is that field and the sign follows its TAB.
    std::string_view timeText = Cols(line, k + 3, 8);
    std::size_t sign = k + 12;
    if (line.size() >= k + 3 && line[k + 2] != '\t') {
      std::size_t closing = k + 4;  // a column
      while (closing <= line.size() && line[closing - 1] != '\t') ++closing;
      if (closing <= line.size() && closing != k + 11) {
        timeText = line.substr(k + 2, closing - (k + 3));
        sign = closing + 1;
      }
    }
    const bool control = std::any_of(timeText.begin(), timeText.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    double time = 0.0;
    if (control || !ParseTimeOfDay(timeText, nl_langinfo(T_FMT), time)) {
      std::string quoted(timeText);
      std::replace(quoted.begin(), quoted.end(), '\0', '?');
      r.error = "'" + quoted + "' is not a valid time";
      break;
    }
    r.titleSet = true;
    if (line.size() < sign || line[sign - 1] == '\0') continue;
    if (time + days < previous) days += 1.0;
    previous = time + days;
    double value = ConvertReading(Cols(line, sign + 1, 6));
    if (line[sign - 1] != '+') value = -value;
    // No number, or an infinite one: a gap, always the same NaN.
    if (std::isnan(value) || std::isinf(value)) value = std::numeric_limits<double>::quiet_NaN();
    r.xs.push_back(previous);
    r.ys.push_back(value);
    r.haveValue = true;
    r.lastValue = value;
  }
  return r;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameValues(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

void CheckPromises(const ReplayResult& r, std::size_t lineCount) {
  FUZZ_CHECK(r.xs.size() == r.ys.size());
  FUZZ_CHECK(std::is_sorted(r.xs.begin(), r.xs.end()));
  FUZZ_CHECK(r.headerDate.size() <= 10);
  FUZZ_CHECK(r.xs.size() <= lineCount);
  FUZZ_CHECK(static_cast<std::size_t>(r.recordsRead) <= lineCount);
  FUZZ_CHECK(r.haveValue == !r.ys.empty());
  // The window shows the error as a C string: a NUL would cut it short.
  FUZZ_CHECK(r.error.find('\0') == std::string::npos);
  if (r.haveValue) FUZZ_CHECK(SameBits(r.lastValue, r.ys.back()));
  for (const double x : r.xs) FUZZ_CHECK(x >= 0.0);
  // A value or a gap; an infinity would stretch the chart's value axis without end.
  for (const double y : r.ys) {
    FUZZ_CHECK(std::isfinite(y) || SameBits(y, std::numeric_limits<double>::quiet_NaN()));
  }
}

void CheckSame(const ReplayResult& got, const ReplayResult& want) {
  FUZZ_CHECK(got.headerDate == want.headerDate);
  FUZZ_CHECK(SameValues(got.xs, want.xs));
  FUZZ_CHECK(SameValues(got.ys, want.ys));
  FUZZ_CHECK(got.recordsRead == want.recordsRead);
  FUZZ_CHECK(got.titleSet == want.titleSet);
  FUZZ_CHECK(got.haveValue == want.haveValue);
  FUZZ_CHECK(SameBits(got.lastValue, want.lastValue));
  FUZZ_CHECK(got.error == want.error);
}

uint32_t Hash(std::string_view bytes) {
  uint32_t h = 2166136261u;
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// The input with line 2, which the replay skips whatever it holds, padded so that the point
// `at` bytes into the records falls on the reader's first block boundary. The buffer is
// reused so that its pages are not fresh each time.
std::string_view Shifted(std::string_view input, std::size_t secondLf, std::size_t at) {
  static std::string out;
  const std::size_t padding = kFirstBlock - (secondLf + 1) - at;
  out.assign(input.substr(0, secondLf));
  out.append(padding, 'x');
  out.append(input.substr(secondLf));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> lines = LinesOf(input);

  const ReplayResult plain = Replay(input);
  CheckPromises(plain, lines.size());
  CheckSame(plain, Expected(lines));

  // One input in eight, as its hash picks, is also replayed with its records across the
  // reader's block boundary; the 256 KiB that takes make that run slower.
  const uint32_t hash = Hash(input);
  const std::size_t secondLf = input.find('\n', input.find('\n') + 1);
  if (hash % 8 == 0 && secondLf != std::string_view::npos) {
    const std::size_t records = input.size() - (secondLf + 1);
    const std::size_t at = (hash >> 3) % (records + 1);
    if (secondLf + 1 + at < kFirstBlock) {
      const ReplayResult far = Replay(Shifted(input, secondLf, at), true);
      CheckSame(far, plain);
    }
  }
  return 0;
}

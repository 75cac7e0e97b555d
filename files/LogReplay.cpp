// Replay of a saved log: a block reader that keeps the first 105 characters of each line,
// and the positional reading of the header and the records.
#include "files/LogReplay.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

#include "base/QuotedText.h"
#include "base/ReadingValue.h"
#include "files/LocaleFormats.h"
#include "files/PosixFile.h"

namespace {

// Only this much of a line is read; the rest of a longer one is skipped.
constexpr std::size_t kLineLimit = 105;
constexpr std::size_t kBlockSize = 256 * 1024;

// The header's date: column 30 on, at most 10 characters.
constexpr std::size_t kDateColumn = 30;
constexpr std::size_t kDateLength = 10;

// Room is made at once for the points the file can hold, up to this many, so that a long
// log is not copied as its vectors grow; a large file that is not a log cannot make the
// reservation huge. Untouched room costs address space, not memory.
constexpr std::size_t kMostReserved = std::size_t{1} << 25;
constexpr std::size_t kShortestRecord = 19;  // "1\t00:00:00\t+0000.0\n"

// The lines of a descriptor, read in large blocks. A line ends at LF, a CR right before the
// LF is not part of it, and only its first kLineLimit bytes are kept: the rest is skipped
// without being stored, however long it is.
class LineReader {
 public:
  enum class Got { Line, End, Error };

  LineReader(int fd, std::uint64_t fileSize, const ReplayProgress& progress)
      : fd_(fd), fileSize_(fileSize), progress_(progress), buffer_(new char[kCapacity]) {}

  // The next line, valid until the following call. End when no byte is left; Error, with
  // error(), when a read fails or the progress callback cancels, the line it fell in being
  // lost.
  Got Next(std::string_view& line);
  int error() const { return error_; }
  bool cancelled() const { return cancelled_; }

 private:
  // Room for a block behind the kept start of a line that runs on past the block's end.
  static constexpr std::size_t kCapacity = kBlockSize + kLineLimit + 1;

  bool Fill();
  bool SkipRestOfLine();

  int fd_;
  std::uint64_t fileSize_;
  const ReplayProgress& progress_;
  std::uint64_t bytesRead_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;  // start of the next line
  std::size_t end_ = 0;  // end of the bytes read
  bool atEof_ = false;
  bool cancelled_ = false;
  int error_ = 0;
  char longLine_[kLineLimit];  // the kept part of a line whose skipping refills the buffer
};

// Reads more behind end_. False at the end of the file or on an error (then error_ is set).
bool LineReader::Fill() {
  if (atEof_ || error_ != 0) return false;
  std::size_t got = 0;
  const int error = ReadSome(fd_, buffer_.get() + end_, kCapacity - end_, got);
  if (error != 0) {
    error_ = error;
    return false;
  }
  if (got == 0) {
    atEof_ = true;
    return false;
  }
  end_ += got;
  bytesRead_ += got;
  // Once a block: a file of gigabytes keeps the caller's window alive and can be given up.
  if (progress_ && !progress_(bytesRead_, fileSize_)) {
    cancelled_ = true;
    error_ = ECANCELED;
    return false;
  }
  return true;
}

// Drops the bytes up to and including the next LF; false on a read error.
bool LineReader::SkipRestOfLine() {
  for (;;) {
    pos_ = end_ = 0;
    if (!Fill()) return error_ == 0;  // the end of the file ends the line as well
    const void* lf = std::memchr(buffer_.get(), '\n', end_);
    if (lf != nullptr) {
      pos_ = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.get()) + 1;
      return true;
    }
  }
}

LineReader::Got LineReader::Next(std::string_view& line) {
  if (error_ != 0) return Got::Error;
  char* const base = buffer_.get();
  std::size_t scanned = pos_;  // bytes before this are known to hold no LF
  for (;;) {
    const void* lf = std::memchr(base + scanned, '\n', end_ - scanned);
    if (lf != nullptr) {
      const auto lfPos = static_cast<std::size_t>(static_cast<const char*>(lf) - base);
      std::size_t length = lfPos - pos_;
      if (length > 0 && base[lfPos - 1] == '\r') --length;
      line = std::string_view(base + pos_, std::min(length, kLineLimit));
      pos_ = lfPos + 1;
      return Got::Line;
    }
    const std::size_t pending = end_ - pos_;
    if (pending > kLineLimit) {
      // More than kLineLimit bytes and no LF yet: what is kept is known, whatever follows.
      std::memcpy(longLine_, base + pos_, kLineLimit);
      if (!SkipRestOfLine()) return Got::Error;
      line = std::string_view(longLine_, kLineLimit);
      return Got::Line;
    }
    if (atEof_) {
      if (pending == 0) return Got::End;
      line = std::string_view(base + pos_, pending);  // the last line, without an LF
      pos_ = end_;
      return Got::Line;
    }
    std::memmove(base, base + pos_, pending);
    pos_ = 0;
    end_ = scanned = pending;
    if (!Fill() && error_ != 0) return Got::Error;
  }
}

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

// What the point of a reading that is no temperature gets: one NaN for all of them, so that
// the chart breaks its line there.
constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

ReplayResult Cancelled() {
  ReplayResult result;
  result.cancelled = true;
  return result;
}

// Keeps the points in the result's xs and ys.
class VectorSink final : public ReplaySink {
 public:
  explicit VectorSink(ReplayResult& result) : result_(result) {}
  void Expect(std::size_t points) override {
    result_.xs.reserve(points);
    result_.ys.reserve(points);
  }
  void Take(double x, double y) override {
    result_.xs.push_back(x);
    result_.ys.push_back(y);
  }

 private:
  ReplayResult& result_;
};

ReplayResult Replay(LineReader& reader, const std::string& name, std::size_t sizeHint,
                    ReplaySink* sink) {
  ReplayResult result;
  std::string_view line;

  // Line 1 is the header, line 2 its empty line. A log saved without a header loses its
  // first two records this way; stored logs have always been read so.
  for (int header = 1; header <= 2; ++header) {
    const LineReader::Got got = reader.Next(line);
    if (got == LineReader::Got::Error) {
      if (reader.cancelled()) return Cancelled();
      throw MakeLogFileError("read the log", name, reader.error());
    }
    if (header == 1 && got == LineReader::Got::Line) {
      result.headerDate = std::string(Columns(line, kDateColumn, kDateLength));
    }
  }

  VectorSink vectors(result);
  ReplaySink& points = sink != nullptr ? *sink : vectors;
  points.Expect(std::min(sizeHint / kShortestRecord + 1, kMostReserved));

  double dayOffset = 0.0;
  double previousX = 0.0;
  for (;;) {
    const LineReader::Got got = reader.Next(line);
    if (got == LineReader::Got::End) break;
    ++result.recordsRead;
    if (got == LineReader::Got::Error) {
      if (reader.cancelled()) return Cancelled();
      result.error = MakeLogFileError("read the log", name, reader.error()).what();
      break;
    }

    const RecordFields fields = FieldsOf(line);
    double time = 0.0;
    if (HasControlCharacter(fields.time) || !ParseLongTime(fields.time, time)) {
      result.error = Quoted(fields.time) + " is not a valid time";
      break;
    }
    result.titleSet = true;

    // A record without its sign column gives no point and leaves the days as they were.
    const std::size_t signColumn = fields.signColumn;
    if (line.size() < signColumn || line[signColumn - 1] == '\0') continue;

    // A time earlier than the one before means a new day: midnight, or the clock set back.
    if (time + dayOffset < previousX) dayOffset += 1.0;
    const double x = time + dayOffset;
    previousX = x;

    // Anything but "+" in the sign column makes the reading negative; stored logs rely on it.
    double value = ReadingValue(Columns(line, signColumn + 1, 6));
    if (line[signColumn - 1] != '+') value = -value;
    // "ERR" or "+9e9999" is logged as it came, but is no temperature: the line breaks there.
    if (!IsTemperature(value)) {
      value = kGap;
      // Kept as logged, so that what is exported from the chart shows what the meter said.
      result.gapReadings.emplace_back(result.points, std::string(line.substr(signColumn - 1)));
    }

    points.Take(x, value);
    ++result.points;
    result.haveValue = true;
    result.lastValue = value;
  }
  return result;
}

ReplayResult ReplayFd(int fd, const std::string& name, ReplaySink* sink,
                      const ReplayProgress& progress) {
  off_t size = 0;
  if (FileSize(fd, size) != 0 || size < 0) size = 0;  // a hint for the reservation and progress
  LineReader reader(fd, static_cast<std::uint64_t>(size), progress);
  return Replay(reader, name, static_cast<std::size_t>(size), sink);
}

ReplayResult ReplayPath(const std::string& path, ReplaySink* sink, const ReplayProgress& progress) {
  UniqueFd fd;
  // Not blocking on the open, and refused unless it is a regular file: a named pipe would
  // wait for a writer and /dev/zero never ends.
  const int error = OpenRegularFd(path.c_str(), O_RDONLY, 0, fd);
  if (error != 0) throw MakeLogFileError("open the log", path, error);
  // Read-only: closing cannot lose anything, so its result does not matter.
  return ReplayFd(fd.Get(), path, sink, progress);
}

}  // namespace

ReplayResult ReadLogForReplay(int fd, const std::string& name, const ReplayProgress& progress) {
  return ReplayFd(fd, name, nullptr, progress);
}

ReplayResult ReadLogForReplay(const std::string& path, const ReplayProgress& progress) {
  return ReplayPath(path, nullptr, progress);
}

ReplayResult ReadLogForReplay(int fd, const std::string& name, ReplaySink& sink,
                              const ReplayProgress& progress) {
  return ReplayFd(fd, name, &sink, progress);
}

ReplayResult ReadLogForReplay(const std::string& path, ReplaySink& sink,
                              const ReplayProgress& progress) {
  return ReplayPath(path, &sink, progress);
}

// Replay of a saved log: the header, then the records, on this thread or, for a long log, in
// parts on two.
#include "files/LogReplay.h"

#include <fcntl.h>

#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string_view>

#include "files/LogLines.h"
#include "files/LogRecord.h"
#include "files/PosixFile.h"
#include "files/RecordStretch.h"
#include "files/ReplayInParts.h"

namespace {

// Room is made at once for the points the file can hold, up to this many, so that a long
// log is not copied as its vectors grow; a large file that is not a log cannot make the
// reservation huge. Untouched room costs address space, not memory.
constexpr std::size_t kMostReserved = std::size_t{1} << 25;
constexpr std::size_t kShortestRecord = 19;  // "1\t00:00:00\t+0000.0\n"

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

ReplayResult Replay(int fd, const std::string& name, ReplaySink* sink,
                    const ReplayProgress& progress) {
  off_t size = 0;
  if (FileSize(fd, size) != 0 || size < 0) size = 0;  // a hint for the reservation and progress
  const off_t startsAt = ::lseek(fd, 0, SEEK_CUR);
  LogLines lines(fd, -1, static_cast<std::uint64_t>(size), progress);
  ReplayResult result;
  std::string_view line;

  // Line 1 is the header, line 2 its empty line. A log saved without a header loses its
  // first two records this way; stored logs have always been read so.
  for (int header = 1; header <= 2; ++header) {
    const LogLines::Got got = lines.Next(line);
    if (got == LogLines::Got::Error) {
      if (lines.cancelled()) return Cancelled();
      throw MakeLogFileError("read the log", name, lines.error());
    }
    if (header == 1 && got == LogLines::Got::Line) {
      result.headerDate = HeaderDateOf(line);
    }
  }

  VectorSink vectors(result);
  ReplaySink& points = sink != nullptr ? *sink : vectors;
  points.Expect(std::min(static_cast<std::size_t>(size) / kShortestRecord + 1, kMostReserved));
  PointMerge merge(result, points);

  if (startsAt >= 0) {
    const PartsPlan plan{startsAt + static_cast<off_t>(lines.Consumed()),
                         static_cast<std::uint64_t>(size)};
    if (WorthReadingInParts(fd, plan)) {
      if (!ReplayInParts(fd, name, plan, merge, result, progress)) return Cancelled();
      return result;
    }
  }

  Stretch stretch;
  ReadRecords(lines, name, std::numeric_limits<std::uint64_t>::max(), stretch,
              [&merge](const RecordPoint& p) { merge.Take(p.time, p.value, p.gapText); });
  if (stretch.cancelled) return Cancelled();
  Conclude(stretch, result);
  return result;
}

ReplayResult ReplayPath(const std::string& path, ReplaySink* sink, const ReplayProgress& progress) {
  UniqueFd fd;
  // Not blocking on the open, and refused unless it is a regular file: a named pipe would
  // wait for a writer and /dev/zero never ends.
  const int error = OpenRegularFd(path.c_str(), O_RDONLY, 0, fd);
  if (error != 0) throw MakeLogFileError("open the log", path, error);
  // Read-only: closing cannot lose anything, so its result does not matter.
  return Replay(fd.Get(), path, sink, progress);
}

}  // namespace

ReplayResult ReadLogForReplay(int fd, const std::string& name, const ReplayProgress& progress) {
  return Replay(fd, name, nullptr, progress);
}

ReplayResult ReadLogForReplay(const std::string& path, const ReplayProgress& progress) {
  return ReplayPath(path, nullptr, progress);
}

ReplayResult ReadLogForReplay(int fd, const std::string& name, ReplaySink& sink,
                              const ReplayProgress& progress) {
  return Replay(fd, name, &sink, progress);
}

ReplayResult ReadLogForReplay(const std::string& path, ReplaySink& sink,
                              const ReplayProgress& progress) {
  return ReplayPath(path, &sink, progress);
}

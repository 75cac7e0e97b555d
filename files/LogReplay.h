// Reading a saved temperature log back for the chart: the header's date and one point per
// record, in one pass over the file. Nothing here touches the window; it draws the result.
//
// Only the first 105 characters of a line count. Line 1 gives the date, line 2 is skipped,
// and every further line is a record: k + 1 digits of count end at the first TAB among
// columns 2 to 6 (k = 5 without one). A record whose time is eight characters, as every
// 24-hour format writes it, is read from fixed columns: the time in k + 3 to k + 10, the
// sign in k + 12 and the number in the six columns after it. A time of another width, such as
// the 12-hour "02:05:09 PM", is the field from column k + 3 to the next TAB, and the sign
// follows that TAB; a line without that TAB, or with a TAB in column k + 3 itself (as after a
// seven-digit count), is read from the fixed columns. Times are parsed with the locale's long
// time format; the first record whose time does not parse stops the replay with
// "'<time>' is not a valid time".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/LogFileError.h"
#include "files/LogLines.h"  // ReplayProgress

// What a replay found. Columns in the comments count from 1.
struct ReplayResult {
  // Line 1 from column 30, at most 10 characters (fewer when the line is shorter).
  std::string headerDate;
  // The points: x is the time of day plus whole days for each midnight (or clock set back)
  // passed, so it never decreases; y is the reading, or NaN for a reading that holds no
  // number or one too large for a double: no temperature, a gap in the line.
  std::vector<double> xs, ys;
  // How many points there are, in xs or given to a sink.
  std::size_t points = 0;
  // The reading of each point that is no temperature, as the record has it from its sign
  // column on, with the point's index in xs.
  std::vector<std::pair<std::size_t, std::string>> gapReadings;
  // Lines taken by the record loop, the one that stopped it included; > 0 means it ran.
  int recordsRead = 0;
  // At least one record had a valid time: the chart's title then names headerDate.
  bool titleSet = false;
  // The reading of the last record that gave a point.
  bool haveValue = false;
  double lastValue = 0.0;
  // Empty, or why the replay stopped early; the points up to there are kept. Holds no NUL.
  std::string error;
  // The progress callback asked to stop: nothing above is complete, and a window must stay
  // as it was.
  bool cancelled = false;
};

// Takes the points of a replay as they are read, in place of ReplayResult's xs and ys: a viewer
// of a long log then holds its points once, in the form it draws them.
class ReplaySink {
 public:
  virtual ~ReplaySink() = default;
  // Before the first point: at most about how many the file holds (0 when that is not known).
  virtual void Expect(std::size_t points) = 0;
  virtual void Take(double x, double y) = 0;
  // Several points in order, as Take would take them one by one.
  virtual void TakeMany(const double* xs, const double* ys, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Take(xs[i], ys[i]);
  }
};


// Reads the log at `path`, which must be a regular file (a symbolic link to one will do): a
// named pipe or a device is refused before anything is read from it. Throws LogFileError,
// naming the file, when it cannot be opened or its first two lines cannot be read; a window
// replaying it must then stay as it was.
ReplayResult ReadLogForReplay(const std::string& path, const ReplayProgress& progress = {});

// The same from an open descriptor, read from where it stands; `name` is the file named in
// messages. The descriptor stays open.
ReplayResult ReadLogForReplay(int fd, const std::string& name, const ReplayProgress& progress = {});

// The same, giving each point to `sink` as it is read: xs and ys stay empty, and the index of
// a gap reading counts the points given.
ReplayResult ReadLogForReplay(const std::string& path, ReplaySink& sink,
                              const ReplayProgress& progress = {});
ReplayResult ReadLogForReplay(int fd, const std::string& name, ReplaySink& sink,
                              const ReplayProgress& progress = {});

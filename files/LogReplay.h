// Reading a saved temperature log back for the chart: the header's date and one point per
// record, in one pass over the file. Nothing here touches the window; it draws the result.
#pragma once

#include <string>
#include <vector>

#include "files/LogFileError.h"

// What a replay found. Columns in the comments count from 1.
struct ReplayResult {
  // Line 1 from column 30, at most 10 characters (fewer when the line is shorter).
  std::string headerDate;
  // The points: x is the time of day plus whole days for each midnight (or clock set back)
  // passed, so it never decreases; y is the reading.
  std::vector<double> xs, ys;
  // Lines taken by the record loop, the one that stopped it included; > 0 means it ran.
  int recordsRead = 0;
  // At least one record had a valid time: the chart's title then names headerDate.
  bool titleSet = false;
  // The reading of the last record that gave a point.
  bool haveValue = false;
  double lastValue = 0.0;
  // Empty, or why the replay stopped early; the points up to there are kept. Holds no NUL.
  std::string error;
};

// Reads the log at `path`. Throws LogFileError, naming the file, when it cannot be opened or
// its first two lines cannot be read; a window replaying it must then stay as it was.
ReplayResult ReadLogForReplay(const std::string& path);

// The same from an open descriptor, read from where it stands; `name` is the file named in
// messages. The descriptor stays open.
ReplayResult ReadLogForReplay(int fd, const std::string& name);

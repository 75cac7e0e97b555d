// A stretch of a log's records read line by line, and their points handed on in the file's
// order with the days counted, for the replay on one thread or in parts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/LogFileError.h"
#include "files/LogLines.h"
#include "files/LogRecord.h"
#include "files/LogReplay.h"

// Hands the points of the records to the sink in the file's order, counting the days as the
// log passes midnight.
class PointMerge {
 public:
  PointMerge(ReplayResult& result, ReplaySink& sink) : result_(result), sink_(sink) {}

  void Take(double time, double value, std::string_view gapText) {
    // A time earlier than the one before means a new day: midnight, or the clock set back.
    if (time + dayOffset_ < previousX_) dayOffset_ += 1.0;
    const double x = time + dayOffset_;
    previousX_ = x;
    if (!gapText.empty()) result_.gapReadings.emplace_back(result_.points, std::string(gapText));
    sink_.Take(x, value);
    ++result_.points;
    result_.haveValue = true;
    result_.lastValue = value;
  }

 private:
  ReplayResult& result_;
  ReplaySink& sink_;
  double dayOffset_ = 0.0;
  double previousX_ = 0.0;
};

// What the records of a stretch of lines said besides their points.
struct Stretch {
  int records = 0;      // lines taken, the one that stopped them included
  bool titled = false;  // at least one record had a valid time
  std::string error;    // why the replay stops in this stretch
  bool cancelled = false;
};

// Reads records from `lines` until the file ends, a record stops the replay, or the next line
// starts `limit` or more bytes after where `lines` began. Each point goes to `take`.
template <typename Take>
void ReadRecords(LogLines& lines, const std::string& name, std::uint64_t limit, Stretch& stretch,
                 Take&& take) {
  std::string_view line;
  RecordPoint point;
  while (lines.Consumed() < limit) {
    const LogLines::Got got = lines.Next(line);
    if (got == LogLines::Got::End) return;
    ++stretch.records;
    if (got == LogLines::Got::Error) {
      stretch.cancelled = lines.cancelled();
      if (!stretch.cancelled) {
        stretch.error = MakeLogFileError("read the log", name, lines.error()).what();
      }
      return;
    }
    switch (ReadRecord(line, point)) {
      case RecordRead::BadTime:
        stretch.error = BadTimeMessage(point.badTime);
        return;
      case RecordRead::NoPoint:
        stretch.titled = true;
        break;
      case RecordRead::Point:
        stretch.titled = true;
        take(point);
        break;
    }
  }
}

// Adds what a stretch said to the result; false when the replay stops there.
inline bool Conclude(const Stretch& stretch, ReplayResult& result) {
  result.recordsRead += stretch.records;
  result.titleSet = result.titleSet || stretch.titled;
  if (stretch.error.empty()) return true;
  result.error = stretch.error;
  return false;
}


// A stretch of a log's records read line by line, and their points handed on in the file's
// order with the days counted, for the replay on one thread or in parts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    const double x = PointAt(time);
    if (!gapText.empty()) result_.gapReadings.emplace_back(result_.points, std::string(gapText));
    sink_.Take(x, value);
    ++result_.points;
    result_.haveValue = true;
    result_.lastValue = value;
  }

  // The points of a stretch read away from the sink: their times of day, their readings, and the
  // texts of those that are no temperature (by index in the stretch, ascending).
  void TakeMany(const std::vector<double>& times, const std::vector<double>& values,
                const std::vector<std::pair<std::size_t, std::string>>& gaps) {
    const std::size_t count = times.size();
    if (count == 0) return;
    xs_.resize(count);
    for (std::size_t i = 0; i < count; ++i) xs_[i] = PointAt(times[i]);
    for (const auto& [index, text] : gaps) {
      result_.gapReadings.emplace_back(result_.points + index, text);
    }
    sink_.TakeMany(xs_.data(), values.data(), count);
    result_.points += count;
    result_.haveValue = true;
    result_.lastValue = values.back();
  }

 private:
  // The x of the next point at `time` of day.
  double PointAt(double time) {
    // A time earlier than the one before means a new day: midnight, or the clock set back.
    if (time + dayOffset_ < previousX_) dayOffset_ += 1.0;
    previousX_ = time + dayOffset_;
    return previousX_;
  }

  ReplayResult& result_;
  ReplaySink& sink_;
  double dayOffset_ = 0.0;
  double previousX_ = 0.0;
  std::vector<double> xs_;  // a stretch's points, reused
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


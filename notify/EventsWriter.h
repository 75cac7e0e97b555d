// The one writer of the events file for the alarm's watch and the audit trail alike: each line
// goes through AppendEventsLine, and a file that cannot be written is told once, not at every
// line, while the measurement goes on.
#pragma once

#include <functional>
#include <string>
#include <utility>

class EventsWriter {
 public:
  using Tell = std::function<void(const std::string& failure)>;

  // `tell` says a failure; by default as "templogger: <failure>" on standard error.
  explicit EventsWriter(Tell tell = {});

  // Appends `line`, which ends in '\n', to the current log's events file. A failure is told
  // once, and again only when it changes or after writing has worked in between. Says whether
  // the line was written.
  bool Write(const std::string& line);

  // Called with every line handed to Write, written at once or held back to be written later:
  // what the chart shows of the events file follows it as it grows.
  void OnLine(std::function<void(const std::string& line)> seen) { seen_ = std::move(seen); }

  // What the last failed Write said; empty once writing works.
  const std::string& Failure() const { return toldFailure_; }

 private:
  Tell tell_;
  std::function<void(const std::string& line)> seen_;
  std::string toldFailure_;
};

// The one writer of the events file for the alarm's watch and the audit trail alike: each line
// goes through AppendEventsLine, and a file that cannot be written is told once, not at every
// line, while the measurement goes on.
#pragma once

#include <functional>
#include <string>

class EventsWriter {
 public:
  using Tell = std::function<void(const std::string& failure)>;

  // `tell` says a failure; by default as "templogger: <failure>" on standard error.
  explicit EventsWriter(Tell tell = {});

  // Appends `line`, which ends in '\n', to the current log's events file. A failure is told
  // once, and again only when it changes or after writing has worked in between. Says whether
  // the line was written.
  bool Write(const std::string& line);

 private:
  Tell tell_;
  std::string toldFailure_;
};

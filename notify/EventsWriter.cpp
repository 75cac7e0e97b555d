// Writing the events file, each failure told once.
#include "notify/EventsWriter.h"

#include <cstdio>
#include <utility>

#include "core/EventsLine.h"

// Hands each line to AppendEventsLine and tells a failure only when its text differs from the one
// before, which a success resets to empty.
EventsWriter::EventsWriter(Tell tell) : tell_(std::move(tell)) {
  // Calling an empty std::function throws, so the default is set here and Write can call tell_
  // untested.
  if (!tell_) {
    tell_ = [](const std::string& failure) {
      std::fprintf(stderr, "templogger: %s\n", failure.c_str());
    };
  }
}

bool EventsWriter::Write(const std::string& line) {
  const std::string failure = AppendEventsLine(line);
  if (!failure.empty() && failure != toldFailure_) tell_(failure);
  toldFailure_ = failure;
  if (seen_) seen_(line);
  return failure.empty();
}

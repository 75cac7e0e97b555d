// Appending to the current log's events file, holding back what cannot be written yet.
#include "core/EventsLine.h"

#include <fcntl.h>

#include <deque>
#include <mutex>
#include <utility>

#include "core/LogSeal.h"
#include "files/FileNames.h"
#include "files/LogFile.h"
#include "files/LogFileError.h"
#include "files/PosixFile.h"

namespace {

struct HeldLine {
  std::string log;
  std::string line;
};

std::mutex eventsMutex;
std::deque<HeldLine> heldBack;

int AppendTo(const std::string& path, const std::string& line) {
  UniqueFd fd;
  // Never through a symbolic link, as the log: a link there would carry the lines out of the
  // folder into whatever file it names.
  int error = OpenRegularFd(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, 0644, fd);
  // One write with O_APPEND: two copies of the program never interleave within a line.
  if (error == 0) error = WriteAll(fd.Get(), line);
  if (error == 0) error = CloseFd(fd);
  return error;
}

// Writes the lines held back, in order, each sealed as it goes; what failed, or empty.
std::string WriteHeldBack() {
  while (!heldBack.empty()) {
    const HeldLine& next = heldBack.front();
    const std::string path = EventsFileNameFor(next.log);
    if (const int error = AppendTo(path, next.line)) {
      return MakeLogFileError("write the event to", path, error, FileRole::New).what() +
             std::string(" The events are kept and written as soon as it can be.");
    }
    SealEventsLines(next.log, next.line);
    heldBack.pop_front();
  }
  return {};
}

}  // namespace

std::string AppendEventsLine(const std::string& line) {
  const std::lock_guard lock(eventsMutex);
  heldBack.push_back({LogFile.Bound(), line});
  if (std::string failure = WriteHeldBack(); !failure.empty()) return failure;
  // Sealed at once: an events line is rare, and its seal must not wait for a cycle that may
  // not come (the program is at rest, or ending).
  return FlushLogSeal();
}

std::string CatchUpEventsLines() {
  const std::lock_guard lock(eventsMutex);
  if (heldBack.empty()) return {};
  std::string failure = WriteHeldBack();
  if (failure.empty()) failure = FlushLogSeal();
  return failure;
}

std::size_t EventsLinesHeldBack() {
  const std::lock_guard lock(eventsMutex);
  return heldBack.size();
}

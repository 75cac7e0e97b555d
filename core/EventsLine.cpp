// Appending to the current log's events file, holding back what cannot be written yet.
#include "core/EventsLine.h"

#include <fcntl.h>

#include <deque>
#include <map>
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

// Writes the lines held back, in order for each file, each sealed as it goes. A file that
// cannot be written keeps its lines and holds up no other file's. Returns what failed for
// `path`, or for the first file that failed when `path` is empty; empty when nothing did.
std::string WriteHeldBack(const std::string& path = {}) {
  std::map<std::string, std::string> failed;  // by file
  for (auto next = heldBack.begin(); next != heldBack.end();) {
    const std::string file = EventsFileNameFor(next->log);
    if (failed.count(file)) {
      ++next;
      continue;
    }
    if (const int error = AppendTo(file, next->line)) {
      failed[file] = MakeLogFileError("write the event to", file, error, FileRole::New).what() +
                     std::string(" The events are kept and written as soon as it can be.");
      if (path.empty() && failed.size() == 1) failed[std::string()] = failed[file];
      ++next;
      continue;
    }
    SealEventsLines(next->log, next->line);
    next = heldBack.erase(next);
  }
  const auto told = failed.find(path);
  return told == failed.end() ? std::string() : told->second;
}

}  // namespace

std::string AppendEventsLine(const std::string& line) {
  const std::lock_guard lock(eventsMutex);
  const std::string log = LogFile.Bound();
  heldBack.push_back({log, line});
  if (std::string failure = WriteHeldBack(EventsFileNameFor(log)); !failure.empty()) {
    return failure;
  }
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

// Appending to the current log's events file.
#include "core/EventsLine.h"

#include <fcntl.h>

#include "core/LogSeal.h"
#include "files/FileNames.h"
#include "files/LogFile.h"
#include "files/LogFileError.h"
#include "files/PosixFile.h"

std::string AppendEventsLine(const std::string& line) {
  const std::string log = LogFile.Bound();
  const std::string path = EventsFileNameFor(log);
  UniqueFd fd;
  // Never through a symbolic link, as the log: a link there would carry the lines out of the
  // folder into whatever file it names.
  int error = OpenRegularFd(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, 0644, fd);
  // One write with O_APPEND: two copies of the program never interleave within a line.
  if (error == 0) error = WriteAll(fd.Get(), line);
  if (error == 0) error = CloseFd(fd);
  if (error == 0) {
    // Sealed at once: an events line is rare, and its seal must not wait for a cycle that may
    // not come (the program is at rest, or ending).
    SealEventsLines(log, line);
    return FlushLogSeal();
  }
  return MakeLogFileError("write the event to", path, error, FileRole::New).what();
}

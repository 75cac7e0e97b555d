// Appending alarm and meter events to the events file.
#include "notify/EventsFile.h"

#include <fcntl.h>

#include "files/FileNames.h"
#include "files/LogFileError.h"
#include "files/PosixFile.h"
#include "notify/AlarmEventText.h"

std::string AppendEvent(const std::string& path, const AlarmEvent& event) {
  UniqueFd fd;
  // Never through a symbolic link, as the log: a link there would carry the lines out of the
  // folder into whatever file it names.
  int error = OpenRegularFd(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, 0644, fd);
  // One write with O_APPEND: two copies of the program never interleave within a line.
  if (error == 0) error = WriteAll(fd.Get(), EventsFileLine(event));
  if (error == 0) error = CloseFd(fd);
  if (error == 0) return {};
  return MakeLogFileError("write the alarm event to", path, error, FileRole::New).what();
}

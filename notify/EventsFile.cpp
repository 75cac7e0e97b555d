// Appending alarm and meter events to the events file.
#include "notify/EventsFile.h"

#include <fcntl.h>

#include <cstring>

#include "files/FileNames.h"
#include "files/PosixFile.h"
#include "notify/AlarmEventText.h"

std::string EventsFileNameFor(const std::string& logName) {
  return WithoutExtension(logName) + ".events.txt";
}

std::string AppendEvent(const std::string& path, const AlarmEvent& event) {
  UniqueFd fd;
  int error = OpenRegularFd(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644, fd);
  // One write with O_APPEND: two copies of the program never interleave within a line.
  if (error == 0) error = WriteAll(fd.Get(), EventsFileLine(event));
  if (error == 0) error = CloseFd(fd);
  if (error == 0) return {};
  const std::string why = error > 0 ? std::strerror(error) : "it is not a regular file";
  return "Cannot write the alarm event to " + path + ": " + why + ".";
}

// The parts of a file's path, as the log code names the files it makes beside another.
#pragma once

#include <string>

// The folder of `path`: "." for a bare name, "/" for a file at the root.
inline std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The name of `path` without its folder.
inline std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// `path` without its last extension: "logs/qez1" for "logs/qez1.txt".
inline std::string WithoutExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == 0 ||
      dot == slash + 1) {
    return path;
  }
  return path.substr(0, dot);
}

// The events file beside a log: "qez1.events.txt" for "qez1.txt".
inline std::string EventsFileNameFor(const std::string& logName) {
  return WithoutExtension(logName) + ".events.txt";
}

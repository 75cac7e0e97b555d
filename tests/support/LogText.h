// Reading what the program wrote, for tests: the record lines of a log and the times in them
// (and, through WholeFile.h, a file's bytes).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/WholeFile.h"

// The lines of a log ended by CR LF, without the header line and the empty line after it
// when the log has them. A last line without its CR LF is left out.
inline std::vector<std::string> LogRecordLines(const std::string& log) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = log.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(log.substr(start, end - start));
  }
  if (!lines.empty() && lines[0].rfind("VELMO - Temperature saving:  ", 0) == 0) {
    lines.erase(lines.begin(), lines.begin() + std::min<std::size_t>(2, lines.size()));
  }
  return lines;
}

// The second of the day of a time written as hh:mm:ss.
inline int SecondsOfDay(const std::string& hhmmss) {
  return std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(3, 2)) * 60 +
         std::stoi(hhmmss.substr(6, 2));
}

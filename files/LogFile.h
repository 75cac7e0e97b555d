// The temperature log, the lasting record of a measurement: a text file of 8-bit bytes
// written as they are, every line ending in CR LF. A header line with the date of writing,
// an empty line, then one record per sample: count TAB time TAB reading.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "core/DateTime.h"
#include "files/LogFileError.h"
#include "files/PosixFile.h"

inline constexpr char kDefaultLogName[] = "qez1.txt";

// Stored files rely on the date starting in column 30, hence the two blanks at the end.
inline constexpr std::string_view kLogHeaderTitle = "VELMO - Temperature saving:  ";

// The one handle of the log, bound to LoggerState.LogFileName. The window's thread and the
// acquisition worker both use it, so every call runs alone. All failures throw LogFileError.
class TLogFile {
 public:
  TLogFile() = default;
  TLogFile(const TLogFile&) = delete;
  TLogFile& operator=(const TLogFile&) = delete;

  // Makes kDefaultLogName the current log and leaves that file empty.
  void CreateDefault();

  // Appends the header line, with the short date of `now`, and the empty line to the current
  // log, which must still exist; synced and closed before returning.
  void WriteHeader(DateTime now);

  // The acquisition cycle: Open (or Create), WriteRecord, Close.
  // Opens the current log for appending; fails with NotFound when the file has gone.
  void Open();
  // Opens the current log for appending, creating it when it has gone. Never empties it.
  void Create();
  // Appends "<count>\t<long time>\t<reading>\r\n" in one write, whole or not at all.
  void WriteRecord(uint32_t sampleCount, DateTime time, std::string_view reading);
  // Syncs the log to disk and closes it; nothing to do when it is not open.
  void Close();
  bool IsOpen() const;

  // Copies the current log to `name`, replacing any file there, and makes the copy the
  // current log; an open handle moves along with it. On failure only SaveAsFileName changes.
  void SaveAs(const std::string& name);

 private:
  void OpenCurrent(int flags, std::string_view action, FileRole role);
  void CloseLocked();

  mutable std::mutex mutex_;
  UniqueFd fd_;
  std::string name_;  // the file fd_ is open on
};

extern TLogFile LogFile;

// Shorthands for the operations the window calls.
void CreateDefaultLog();
void WriteLogHeader(DateTime now);
void SaveLogAs(const std::string& name);

// The temperature log, the lasting record of a measurement: a text file of 8-bit bytes
// written as they are, every line ending in CR LF. A header line with the date of writing,
// an empty line, then one record per sample: count TAB time TAB reading.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "base/DateTime.h"
#include "files/LogFileError.h"
#include "files/LogLock.h"
#include "files/PosixFile.h"

inline constexpr char kDefaultLogName[] = "qez1.txt";

// Stored files rely on the date starting in column 30, hence the two blanks at the end.
inline constexpr std::string_view kLogHeaderTitle = "VELMO - Temperature saving:  ";

// What became of the default log at start-up.
struct DefaultLogStart {
  // False when another copy of the logger holds the default log: it was left exactly as it
  // was, and this copy must not write to it.
  bool ours = true;
  // The name the previous run's readings were kept under before the log was emptied; empty
  // when it held none.
  std::string keptAs;
  // Why the previous run's readings could not be kept; the log was then left as it was, so
  // that nothing is lost, and this run's records follow them. Empty when nothing failed.
  std::string notKept;
  // Why the previous run's seal and events file could not take its kept name; empty when
  // nothing failed.
  std::string sealNotKept;
};

// The one handle of the log, bound to the name of the current log. The window's thread and the
// acquisition worker both use it, so every call runs alone. All failures throw LogFileError.
//
// The log this program may write to is locked (LogLock) from the start on, and the lock moves
// with the log to a new name or a new file: another copy of the logger leaves it alone, and
// this one writes to no log another copy holds. The log is only ever a regular file, never
// written through a symbolic link.
class TLogFile {
 public:
  TLogFile() = default;
  TLogFile(const TLogFile&) = delete;
  TLogFile& operator=(const TLogFile&) = delete;

  // Binds the handle to `name`: the operations below work on that file from now on. Opens
  // nothing.
  void Bind(const std::string& name);
  std::string Bound() const;

  // Binds kDefaultLogName, locks it and leaves it empty, after keeping the
  // previous run's readings in it under a dated name beside it. A default log that another
  // copy holds is left untouched.
  DefaultLogStart StartDefault();

  // Lets go of the log: this run will not write to it again (it views saved logs instead).
  void Release();

  // Appends the header line, with the short date of `now`, and the empty line to the bound
  // log, which must still exist; synced and closed before returning. Returns the bytes written.
  std::string WriteHeader(DateTime now);

  // The acquisition cycle: Open (or Create), WriteRecord, Close.
  // Opens the bound log for appending; fails with NotFound when the file has gone.
  void Open();
  // Opens the bound log for appending, creating it when it has gone. Never empties it.
  void Create();
  // Appends "<count>\t<long time>\t<reading>\r\n" in one write, whole or not at all, and
  // returns it.
  std::string WriteRecord(uint32_t sampleCount, DateTime time, std::string_view reading);
  // Syncs the log to disk and closes it; nothing to do when it is not open.
  void Close();
  bool IsOpen() const;

  // Copies the bound log to `name`, replacing any regular file there that no other logger
  // holds, and binds the copy; an open handle and the lock move along with it. On failure
  // nothing changes.
  void SaveAs(const std::string& name);

 private:
  void OpenCurrent(int flags, std::string_view action, FileRole role);
  void CloseLocked();
  // Makes sure the log just opened on `fd` is the locked one: a log created anew, or put back
  // at its name, is locked in its turn. Throws when another logger holds it.
  void ClaimOpened(int fd, const std::string& name);
  // Throws unless `name` is free, or a regular file no other logger holds.
  void CheckReplaceable(const std::string& name) const;

  mutable std::mutex mutex_;
  std::string bound_;
  UniqueFd fd_;
  std::string name_;  // the file fd_ is open on
  LogLock lock_;
};

extern TLogFile LogFile;

// Writing, copying and switching the temperature log with checked POSIX calls.
#include "files/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "files/LocaleFormats.h"
#include "files/PreviousRun.h"
#include "files/WholeFileReplace.h"

TLogFile LogFile;

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

void Check(int error, std::string_view action, const std::string& file,
           FileRole role = FileRole::Existing) {
  if (error != 0) throw MakeLogFileError(action, file, error, role);
}

std::string HeaderLines(DateTime now) {
  std::string text(kLogHeaderTitle);
  text += FormatShortDate(now);
  text += "\r\n\r\n";
  return text;
}

std::string RecordLine(uint32_t sampleCount, DateTime time, std::string_view reading) {
  std::string line = std::to_string(sampleCount);
  line += '\t';
  line += FormatLongTime(time);
  line += '\t';
  line += reading;
  line += "\r\n";
  return line;
}

// A failed or short write is cut back off the file, so a reader never meets half a line.
void AppendWhole(int fd, std::string_view bytes, const std::string& name) {
  off_t before = 0;
  Check(FileSize(fd, before), "write to the log", name);
  const int error = WriteAll(fd, bytes);
  if (error == 0) return;
  const LogFileError failure = MakeLogFileError("write to the log", name, error);
  if (TruncateFd(fd, before) != 0) {
    throw LogFileError(failure.kind(),
                       std::string(failure.what()) + " An incomplete line is left at its end.");
  }
  throw failure;
}

void SyncAndClose(UniqueFd& fd, const std::string& name) {
  const int syncError = SyncFd(fd.Get());
  const int closeError = CloseFd(fd);
  Check(syncError, "flush the log", name);
  Check(closeError, "close the log", name);
}

LogFileError InUseError(const std::string& name) {
  return LogFileError(LogFileError::Kind::InUse,
                      "Cannot write to the log " + name +
                          ": another logger is recording in it. Measure in another folder, or "
                          "choose another log with Saving as.");
}

}  // namespace

DefaultLogStart TLogFile::StartDefault() {
  const std::lock_guard lock(mutex_);
  bound_ = kDefaultLogName;
  const std::string name = kDefaultLogName;
  DefaultLogStart start;
  UniqueFd fd;
  for (int attempt = 0;; ++attempt) {
    // Never through a symbolic link, and never waiting on a pipe or device in its place.
    Check(OpenRegularFd(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, kNewFileMode, fd),
          "create the log", name, FileRole::New);
    if (lock_.Holds(fd.Get())) break;  // this program's own log already
    LogLock claim;
    if (claim.Take(fd.Get()) == LogLock::Outcome::HeldElsewhere) {
      // Another copy records here: not one byte of its log is touched.
      lock_.Release();
      start.ours = false;
      return start;
    }
    if (NameLeadsTo(name, fd.Get()) || attempt == 3) {
      lock_ = std::move(claim);
      break;
    }
  }

  if (HoldsPreviousRun(fd.Get(), name)) {
    try {
      start.keptAs = KeepPreviousRun(fd.Get(), name);
    } catch (const LogFileError& error) {
      start.notKept = error.what();
      return start;
    }
    // The run keeps its file under the new name; the log becomes a new empty file, locked
    // before it takes the name, so that a copy started meanwhile finds it held.
    LogLock fresh;
    const ReplaceFailure failure =
        ReplaceWhole(name, 0, [&fresh](UniqueFd& made) {
          fresh.Take(made.Get());
          return CloseFd(made);
        }, kNewFileMode);
    Check(failure.error, "empty the log", name);
    lock_ = std::move(fresh);
    (void)CloseFd(fd);  // the kept run's: read only, nothing to lose
    return start;
  }
  Check(TruncateFd(fd.Get(), 0), "empty the log", name);
  Check(SyncFd(fd.Get()), "empty the log", name);
  Check(CloseFd(fd), "close the log", name);
  return start;
}

void TLogFile::Bind(const std::string& name) {
  const std::lock_guard lock(mutex_);
  bound_ = name;
}

std::string TLogFile::Bound() const {
  const std::lock_guard lock(mutex_);
  return bound_;
}

void TLogFile::Release() {
  const std::lock_guard lock(mutex_);
  lock_.Release();
}

void TLogFile::ClaimOpened(int fd, const std::string& name) {
  if (lock_.Holds(fd)) return;
  LogLock claim;
  if (claim.Take(fd) == LogLock::Outcome::HeldElsewhere) throw InUseError(name);
  lock_ = std::move(claim);
}

std::string TLogFile::WriteHeader(DateTime now) {
  const std::lock_guard lock(mutex_);
  const std::string name = bound_;
  UniqueFd fd;
  Check(OpenRegularFd(name.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW, 0, fd), "open the log", name);
  ClaimOpened(fd.Get(), name);
  const std::string header = HeaderLines(now);
  AppendWhole(fd.Get(), header, name);
  SyncAndClose(fd, name);
  return header;
}

void TLogFile::Open() {
  const std::lock_guard lock(mutex_);
  OpenCurrent(O_WRONLY | O_APPEND, "open the log", FileRole::Existing);
}

void TLogFile::Create() {
  const std::lock_guard lock(mutex_);
  OpenCurrent(O_WRONLY | O_APPEND | O_CREAT, "create the log", FileRole::New);
}

void TLogFile::OpenCurrent(int flags, std::string_view action, FileRole role) {
  CloseLocked();  // a handle left open by a cycle that failed half-way
  const std::string name = bound_;
  Check(OpenRegularFd(name.c_str(), flags | O_NOFOLLOW, kNewFileMode, fd_), action, name, role);
  try {
    ClaimOpened(fd_.Get(), name);
  } catch (const LogFileError&) {
    (void)CloseFd(fd_);
    throw;
  }
  name_ = name;
}

std::string TLogFile::WriteRecord(uint32_t sampleCount, DateTime time,
                                  std::string_view reading) {
  const std::lock_guard lock(mutex_);
  if (!fd_.IsOpen()) {
    throw LogFileError(LogFileError::Kind::Other,
                       "Cannot write to the log " + bound_ + ": it is not open.");
  }
  std::string line = RecordLine(sampleCount, time, reading);
  AppendWhole(fd_.Get(), line, name_);
  return line;
}

void TLogFile::CheckReplaceable(const std::string& name) const {
  // Only a regular file is replaced, never a link, a pipe, a device or a folder.
  if (const int kind = NotReplaceableKind(name)) {
    throw MakeLogFileError("save the log as", name, kind, FileRole::New);
  }
  UniqueFd there;
  if (OpenFd(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW, 0, there) != 0) return;
  if (!lock_.Holds(there.Get()) && LockedElsewhere(there.Get())) {
    throw LogFileError(LogFileError::Kind::InUse,
                       "Cannot save the log as " + name +
                           ": another logger is recording in it. Choose another name.");
  }
}

void TLogFile::Close() {
  const std::lock_guard lock(mutex_);
  CloseLocked();
}

void TLogFile::CloseLocked() {
  if (fd_.IsOpen()) SyncAndClose(fd_, name_);
}

bool TLogFile::IsOpen() const {
  const std::lock_guard lock(mutex_);
  return fd_.IsOpen();
}

void TLogFile::SaveAs(const std::string& name) {
  const std::lock_guard lock(mutex_);
  const std::string source = bound_;
  CheckReplaceable(name);
  UniqueFd in;
  Check(OpenRegularFd(source.c_str(), O_RDONLY, 0, in), "open the log", source);

  LogLock claim;
  UniqueFd copy;  // the copy's descriptor, kept when the log is open
  const ReplaceFailure failure = ReplaceWhole(name, O_APPEND, [&](UniqueFd& out) {
    bool readFailed = false;
    if (const int error = CopyToEnd(in.Get(), out.Get(), readFailed)) {
      Check(error, readFailed ? "read the log" : "save the log as", readFailed ? source : name);
    }
    Check(SyncFd(out.Get()), "save the log as", name);
    Check(CloseFd(in), "close the log", source);
    // Locked before it takes the name, so that no other logger can claim it in between.
    claim.Take(out.Get());
    if (!fd_.IsOpen()) return CloseFd(out);
    copy = std::move(out);
    return 0;
  });
  Check(failure.error, "save the log as", name,
        failure.step == ReplaceStep::Fill ? FileRole::Existing : FileRole::New);

  bound_ = name;
  lock_ = std::move(claim);
  if (fd_.IsOpen()) {
    // Whatever the old handle wrote is in the synced copy, which is the log from now on.
    (void)CloseFd(fd_);
    fd_ = std::move(copy);
    name_ = name;
  }
}

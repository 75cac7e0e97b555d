// Keeping the previous run's readings before the default log is emptied.
#include "files/PreviousRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <vector>

#include "files/FileNames.h"
#include "files/LogFile.h"
#include "files/LocaleFormats.h"
#include "files/LogRecord.h"
#include "files/LogReplay.h"
#include "files/PosixFile.h"
#include "files/WholeFileReplace.h"

namespace {

// Longer than any header the logger writes: such a file holds more than a header.
constexpr off_t kLongestBareHeader = 4096;
// The most of a log's end read to find its last record: many records, however long.
constexpr off_t kTailRead = 64 * 1024;

constexpr std::string_view kKeep = "keep the previous run's readings as";

void Check(int error, std::string_view action, const std::string& file,
           FileRole role = FileRole::Existing) {
  if (error != 0) throw MakeLogFileError(action, file, error, role);
}

int Rewind(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0 ? 0 : errno; }

// The header line and its empty line, exactly as the logger writes them, and nothing else.
bool IsBareHeader(std::string_view text) {
  if (text.substr(0, kLogHeaderTitle.size()) != kLogHeaderTitle) return false;
  const std::size_t end = text.find("\r\n");
  return end != std::string_view::npos && text.find('\n') == end + 1 &&
         text.substr(end) == "\r\n\r\n";
}

// Reads up to `size` bytes at `offset`; what was read, or nothing when the read fails.
std::string ReadAt(int fd, off_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t have = 0;
  while (have < size) {
    std::size_t got = 0;
    if (ReadSomeAt(fd, bytes.data() + have, size - have, offset + static_cast<off_t>(have), got) != 0) {
      return {};
    }
    if (got == 0) break;
    have += got;
  }
  bytes.resize(have);
  return bytes;
}

std::string_view WithoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The time of day of the last record in the log of `size` bytes open on `fd` that the replay
// reads a time from: only the file's tail is read. False when its tail holds none.
bool LastRecordTime(int fd, off_t size, double& time) {
  const off_t from = std::max<off_t>(0, size - kTailRead);
  const std::string tail = ReadAt(fd, from, static_cast<std::size_t>(size - from));
  std::string_view rest = tail;
  if (from == 0) {
    // The header and its empty line are no records.
    for (int header = 0; header < 2 && !rest.empty(); ++header) {
      const std::size_t lf = rest.find('\n');
      rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    }
  } else {
    // The first line of the tail may be the end of a longer one.
    const std::size_t lf = rest.find('\n');
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
  }
  if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
  while (!rest.empty()) {
    const std::size_t lf = rest.rfind('\n');
    const std::string_view line =
        WithoutCarriageReturn(lf == std::string_view::npos ? rest : rest.substr(lf + 1));
    if (RecordTimeOf(line, time)) return true;
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(0, lf);
  }
  return false;
}

DateTime ModificationTime(int fd) {
  struct stat status;
  if (::fstat(fd, &status) != 0) return SystemNow();
  std::tm local{};
  localtime_r(&status.st_mtim.tv_sec, &local);
  return DateTimeFromLocal(local, static_cast<int>(status.st_mtim.tv_nsec / 1000000));
}

}  // namespace

bool HoldsPreviousRun(int fd, const std::string& name) {
  off_t size = 0;
  Check(FileSize(fd, size), "read the log", name);
  if (size == 0) return false;
  if (size > kLongestBareHeader) return true;
  Check(Rewind(fd), "read the log", name);
  std::vector<char> bytes(static_cast<std::size_t>(size));
  std::size_t have = 0;
  while (have < bytes.size()) {
    std::size_t got = 0;
    Check(ReadSome(fd, bytes.data() + have, bytes.size() - have, got), "read the log", name);
    if (got == 0) break;
    have += got;
  }
  return !IsBareHeader(std::string_view(bytes.data(), have));
}

DateTime EndOfRun(int fd) {
  const DateTime written = ModificationTime(fd);
  off_t size = 0;
  double time = 0.0;
  if (FileSize(fd, size) != 0 || !LastRecordTime(fd, size, time)) return written;
  // The logger writes each record as it takes it, so the file was last written right after its
  // last record: that record's time on the day that puts it nearest the file's time. Counting
  // the midnights through the records would mean reading a month of them at start-up.
  const DateTime midnight = std::floor(written);
  DateTime end = midnight + time;
  for (const double day : {-1.0, 1.0}) {
    if (std::fabs(midnight + day + time - written) < std::fabs(end - written)) {
      end = midnight + day + time;
    }
  }
  // A file's time set back before its header's date (a copy that did not keep it): the run
  // cannot have ended before the day it began.
  DateTime began = 0.0;
  const std::string header = ReadAt(fd, 0, kLongestBareHeader);
  if (ParseShortDate(HeaderDateOf(WithoutCarriageReturn(header.substr(0, header.find('\n')))),
                     began) &&
      end < began) {
    end = began + time;
  }
  return end;
}

std::string KeptRunName(const std::string& logName, DateTime end, int attempt) {
  const std::tm t = LocalFromDateTime(end);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "-%04d-%02d-%02d_%02d-%02d-%02d", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  std::string name = WithoutExtension(logName) + stamp;
  if (attempt > 0) name += "-" + std::to_string(attempt + 1);
  return name + logName.substr(WithoutExtension(logName).size());
}

namespace {

// Gives the log open on `fd` the kept name as a second name, which costs the same for a run of a
// month as for a minute and leaves its bytes and times as they are. False, with nothing left
// behind, where the file system has no such names or the log's name no longer leads to `fd`.
bool LinkAsKept(int fd, const std::string& logName, const std::string& kept, int& error) {
  error = 0;
  if (::link(logName.c_str(), kept.c_str()) != 0) {
    error = errno;
    return false;
  }
  if (NameLeadsTo(kept, fd)) return true;
  ::unlink(kept.c_str());  // another file was put at the log's name meanwhile
  return false;
}

// Copies the log open on `fd` to the new file `kept`, with the log's modification time, synced.
void CopyAsKept(int fd, const std::string& logName, const std::string& kept, UniqueFd& out) {
  Check(Rewind(fd), "read the log", logName);
  bool readFailed = false;
  if (const int error = CopyToEnd(fd, out.Get(), readFailed)) {
    Check(error, readFailed ? std::string_view("read the log") : kKeep,
          readFailed ? logName : kept);
  }
  // The copy keeps the time of the recording, so that folders list it where it belongs.
  struct stat status;
  if (::fstat(fd, &status) == 0) {
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    (void)::futimens(out.Get(), times);
  }
  Check(SyncFd(out.Get()), kKeep, kept);
  Check(CloseFd(out), kKeep, kept);
}

}  // namespace

std::string KeepPreviousRun(int fd, const std::string& logName) {
  const DateTime end = EndOfRun(fd);
  for (int attempt = 0;; ++attempt) {
    const std::string kept = KeptRunName(logName, end, attempt);
    int error = 0;
    if (LinkAsKept(fd, logName, kept, error)) {
      Check(SyncFolderOf(kept), kKeep, kept, FileRole::New);
      return kept;
    }
    // Never replaces anything: a taken name means the next one.
    if (error == EEXIST && attempt < 999) continue;

    UniqueFd out;
    error = OpenFd(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666, out);
    if (error == EEXIST && attempt < 999) continue;
    Check(error, kKeep, kept, FileRole::New);
    RemovedUnlessKept guard(kept);
    CopyAsKept(fd, logName, kept, out);
    guard.Keep();
    Check(SyncFolderOf(kept), kKeep, kept, FileRole::New);
    return kept;
  }
}

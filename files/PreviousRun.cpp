// Keeping the previous run's readings before the default log is emptied.
#include "files/PreviousRun.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <vector>

#include "files/FileNames.h"
#include "files/LogFile.h"
#include "files/LogReplay.h"
#include "files/PosixFile.h"
#include "files/WholeFileReplace.h"

namespace {

// Longer than any header the logger writes: such a file holds more than a header.
constexpr off_t kLongestBareHeader = 4096;
// The most of a previous run read to find when it ended.
constexpr off_t kLargestLogRead = 256 * 1024 * 1024;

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

// The date a header was written on, read with the locale's short date format; false when the
// text is no such date.
bool ParseShortDate(const std::string& text, std::tm& date) {
  std::tm parsed{};
  const char* end = strptime(text.c_str(), nl_langinfo(D_FMT), &parsed);
  if (end == nullptr) return false;
  for (; *end != '\0'; ++end) {
    if (*end != ' ') return false;
  }
  if (parsed.tm_mday < 1 || parsed.tm_mon < 0 || parsed.tm_mon > 11) return false;
  date = std::tm{};
  date.tm_year = parsed.tm_year;
  date.tm_mon = parsed.tm_mon;
  date.tm_mday = parsed.tm_mday;
  return true;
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

DateTime EndOfRun(int fd, const std::string& name) {
  off_t size = 0;
  try {
    // A log of a million records is some 25 MB; a file far larger is no log of ours, and its
    // own time is all it can say, without the start-up reading it through.
    if (FileSize(fd, size) == 0 && size <= kLargestLogRead && Rewind(fd) == 0) {
      const ReplayResult run = ReadLogForReplay(fd, name);
      std::tm date{};
      if (!run.xs.empty() && ParseShortDate(run.headerDate, date)) {
        // Day 0 of the replay's count is the day of the header.
        return DateTimeFromLocal(date) + run.xs.back();
      }
    }
  } catch (const LogFileError&) {
    // Unreadable as a log: the file's own time says when it was last written.
  }
  return ModificationTime(fd);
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

std::string KeepPreviousRun(int fd, const std::string& logName) {
  const DateTime end = EndOfRun(fd, logName);
  std::string kept;
  UniqueFd out;
  for (int attempt = 0;; ++attempt) {
    kept = KeptRunName(logName, end, attempt);
    const int error = OpenFd(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666, out);
    if (error == 0) break;
    // Never replaces anything: a taken name means the next one.
    if (error != EEXIST || attempt >= 999) Check(error, kKeep, kept, FileRole::New);
  }
  RemovedUnlessKept guard(kept);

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
  guard.Keep();

  Check(SyncFolderOf(kept), kKeep, kept, FileRole::New);
  return kept;
}

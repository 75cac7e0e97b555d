// EINTR-safe POSIX file calls returning errno values.
#include "files/PosixFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

// Closes the descriptor held so far, then takes over the other's and leaves it at -1, so one owner
// closes each number. Without the self check, a self-move would close the descriptor and then keep
// its dead number.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

// Hands the descriptor to the caller, who must close it from then on; the destructor sees -1 and
// does nothing.
int UniqueFd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

// On failure `out` keeps what it held.
int OpenFd(const char* path, int flags, mode_t mode, UniqueFd& out) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  out = UniqueFd(fd);
  return 0;
}

// 0 for a regular file, otherwise a nonzero code that OpenRegularFd returns in place of an errno
// value.
int NotRegularKind(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  if (S_ISDIR(mode)) return EISDIR;
  if (S_ISFIFO(mode)) return kIsFifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return kIsDevice;
  if (S_ISSOCK(mode)) return kIsSocket;
  if (S_ISLNK(mode)) return kIsSymbolicLink;
  return kIsNotAFile;
}

int OpenRegularFd(const char* path, int flags, mode_t mode, UniqueFd& out) {
  UniqueFd fd;
  // O_NONBLOCK keeps the open of a FIFO for reading from waiting for a writer.
  const int error = OpenFd(path, flags | O_NONBLOCK, mode, fd);
  // With O_NOFOLLOW a symbolic link fails with ELOOP; say what it is.
  if (error == ELOOP && (flags & O_NOFOLLOW) != 0) {
    struct stat link;
    if (::lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) return kIsSymbolicLink;
  }
  // A FIFO opened for writing without a reader fails with ENXIO before it can be examined.
  if (error == ENXIO) {
    struct stat status;
    if (::stat(path, &status) == 0 && NotRegularKind(status.st_mode) != 0) {
      return NotRegularKind(status.st_mode);
    }
  }
  if (error != 0) return error;
  struct stat status;
  // Examines the open descriptor, not the path, so the answer holds for the file opened even if
  // the name has since changed.
  if (::fstat(fd.Get(), &status) != 0) return errno;
  if (const int kind = NotRegularKind(status.st_mode); kind != 0) return kind;
  // The flag was needed for the open alone, so it is cleared again unless the caller asked for it.
  if ((flags & O_NONBLOCK) == 0) {
    const int current = ::fcntl(fd.Get(), F_GETFL);
    if (current < 0 || ::fcntl(fd.Get(), F_SETFL, current & ~O_NONBLOCK) != 0) return errno;
  }
  // Set only once every check has passed; on an earlier return, `fd` closes the file itself.
  out = std::move(fd);
  return 0;
}

// A write may take only part: of 10 bytes with 4 written, `next` moves on by 4 and 6 are left.
// After an error, a first part may already be in the file.
int WriteAll(int fd, std::string_view bytes) {
  const char* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;  // no progress and no reason: do not spin
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  return 0;
}

// May give fewer bytes than asked for; success with `got` at 0 means the end of the file. On an
// error `got` is unchanged.
int ReadSome(int fd, char* buffer, std::size_t size, std::size_t& got) {
  ssize_t count;
  do {
    count = ::read(fd, buffer, size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return errno;
  got = static_cast<std::size_t>(count);
  return 0;
}

int ReadSomeAt(int fd, char* buffer, std::size_t size, off_t offset, std::size_t& got) {
  ssize_t count;
  do {
    count = ::pread(fd, buffer, size, offset);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return errno;
  got = static_cast<std::size_t>(count);
  return 0;
}

// lstat looks at the name itself, so a symbolic link to the open file gives false.
bool NameLeadsTo(const std::string& path, int fd) {
  struct stat atName;
  struct stat opened;
  return ::lstat(path.c_str(), &atName) == 0 && ::fstat(fd, &opened) == 0 &&
         atName.st_dev == opened.st_dev && atName.st_ino == opened.st_ino;
}

int SyncFd(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

int CloseFd(UniqueFd& fd) {
  // Released first, so that the destructor cannot close the same number again, whatever close
  // returns.
  const int raw = fd.Release();
  if (raw < 0) return 0;
  // Linux releases the descriptor even when close is interrupted, so EINTR is not retried.
  if (::close(raw) != 0 && errno != EINTR) return errno;
  return 0;
}

int FileSize(int fd, off_t& size) {
  struct stat status;
  if (::fstat(fd, &status) != 0) return errno;
  size = status.st_size;
  return 0;
}

int CopyToEnd(int from, int to, bool& readFailed) {
  readFailed = false;
  for (;;) {
    // Null offsets make the call use and advance both descriptors' own offsets, which lets the
    // loop below resume at the right byte.
    const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, 64 * 1024 * 1024, 0);
    if (copied == 0) return 0;
    if (copied > 0 || errno == EINTR) continue;
    // Not between these files (across file systems, onto an appending one) or not on this
    // system: reads and writes take over from where it stopped.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
        errno != EBADF) {
      return errno;
    }
    break;
  }
  std::vector<char> buffer(256 * 1024);
  for (;;) {
    std::size_t got = 0;
    if (const int error = ReadSome(from, buffer.data(), buffer.size(), got)) {
      // Tells the caller that the source failed; a failed write leaves this false.
      readFailed = true;
      return error;
    }
    if (got == 0) return 0;
    if (const int error = WriteAll(to, std::string_view(buffer.data(), got))) return error;
  }
}

int TruncateFd(int fd, off_t size) {
  int result;
  do {
    result = ::ftruncate(fd, size);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

// flock on a descriptor of the lock's own.
#include "files/LogLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

bool SameFile(const struct stat& a, dev_t device, ino_t inode) {
  return a.st_dev == device && a.st_ino == inode;
}

int TryLock(int fd) {
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

// A new open file on the file `fd` is open on, whatever its name is now.
UniqueFd ReopenReadOnly(int fd) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  UniqueFd own;
  if (OpenFd(path, O_RDONLY | O_NONBLOCK, 0, own) == 0) {
    struct stat opened, original;
    if (::fstat(own.Get(), &opened) == 0 && ::fstat(fd, &original) == 0 &&
        SameFile(opened, original.st_dev, original.st_ino)) {
      return own;
    }
  }
  // Without /proc: the caller's own open file, which then keeps the lock as long as needed.
  return UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
}

}  // namespace

LogLock::Outcome LogLock::Take(int fd) {
  struct stat status;
  if (::fstat(fd, &status) != 0) return Outcome::Locked;  // nothing to lock it by
  if (fd_.IsOpen() && SameFile(status, device_, inode_)) return Outcome::Locked;
  // An open file of its own, since the lock belongs to the open file and the caller may close
  // its own; read-only, so that a disk holding the log can still be made read-only.
  UniqueFd held = ReopenReadOnly(fd);
  if (!held.IsOpen()) return Outcome::Locked;
  if (TryLock(held.Get()) == EWOULDBLOCK) return Outcome::HeldElsewhere;
  fd_ = std::move(held);
  device_ = status.st_dev;
  inode_ = status.st_ino;
  return Outcome::Locked;
}

bool LogLock::Holds(int fd) const {
  if (!fd_.IsOpen()) return false;
  struct stat status;
  return ::fstat(fd, &status) == 0 && SameFile(status, device_, inode_);
}

void LogLock::Release() {
  fd_ = UniqueFd();
  device_ = 0;
  inode_ = 0;
}

bool LockedElsewhere(int fd) { return TryLock(fd) == EWOULDBLOCK; }

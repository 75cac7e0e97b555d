// The advisory lock on the log this program writes, held for as long as it may write to it,
// so that a second copy of the logger started in the same folder leaves that log alone. It is
// a flock on a descriptor of the lock's own: it holds against root too, and the open, append
// and close of each record, on descriptors of their own, do not release it.
#pragma once

#include <sys/types.h>

#include "files/PosixFile.h"

class LogLock {
 public:
  enum class Outcome {
    Locked,         // this lock holds the file now
    HeldElsewhere,  // another process holds it: another logger records in it
  };

  LogLock() = default;
  LogLock(LogLock&&) noexcept = default;
  LogLock& operator=(LogLock&&) noexcept = default;
  LogLock(const LogLock&) = delete;
  LogLock& operator=(const LogLock&) = delete;

  // Locks the regular file open on `fd` for as long as this object holds it, in place of the
  // file it held before. A file system that knows no locks at all is written unlocked, as
  // there is nothing better to do there.
  Outcome Take(int fd);

  // True when `fd` is open on the locked file.
  bool Holds(int fd) const;

  void Release();

 private:
  UniqueFd fd_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// True when another open file holds the lock of the file `fd` is open on. `fd` must be the
// caller's own, opened for this question: a lock the probe takes goes when it is closed.
bool LockedElsewhere(int fd);

// A small tmpfs mounted for one test, to give the log a disk that can be filled up or made
// read-only even for root, who ignores file permissions. Mounting needs root with
// CAP_SYS_ADMIN; where that is missing the tests that need it are skipped, saying why.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

class ScopedTmpfs {
 public:
  // Mounts a tmpfs with `options` (e.g. "size=16k") at `path`, created when missing.
  ScopedTmpfs(const std::string& path, const std::string& options)
      : path_(path), options_(options) {
    std::filesystem::create_directories(path);
    if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) error_ = errno;
  }
  ~ScopedTmpfs() {
    if (error_ == 0) umount2(path_.c_str(), MNT_DETACH);
  }
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

  // 0 when mounted, else why not.
  int error() const { return error_; }

  // Read-only or writable again; 0 or the errno (EBUSY while a file is open for writing).
  int SetReadOnly(bool readOnly) {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return mount(nullptr, path_.c_str(), nullptr, flags, options_.c_str()) == 0 ? 0 : errno;
  }

 private:
  std::string path_;
  std::string options_;
  int error_ = 0;
};

#define MOUNT_TMPFS_OR_SKIP(var, path, options)                                       \
  ScopedTmpfs var(path, options);                                                     \
  if (var.error() != 0) {                                                             \
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(var.error()) \
                 << "); it needs root with CAP_SYS_ADMIN";                            \
  }

// Temporary files beside their targets, synced folders, and removal of what was not finished.
#include "files/WholeFileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "files/FileNames.h"

// Replaces a file through steps that each report 0 or an errno: a fresh name is claimed beside the
// target, the caller's function fills it, a rename puts it over the target, and the folder is
// synced last. The guard holds the new name from creation to rename, so an early return or an
// exception in between unlinks it. A failed folder sync comes after the swap, when the target
// already has its new contents.
int CreateTempNear(const std::string& target, int flags, std::string& tempName, UniqueFd& fd,
                   mode_t mode) {
  static std::atomic<unsigned> counter = 0;
  const std::string stem = DirectoryOf(target) + "/." + BaseNameOf(target) + ".";
  int error = EEXIST;
  // O_EXCL makes a taken name fail with EEXIST, and only that tries the next counter value; after
  // 100 taken names EEXIST itself is returned.
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    tempName = stem + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
    error = OpenFd(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | flags, mode, fd);
  }
  return error;
}

ReplaceFailure ReplaceWhole(const std::string& target, int flags,
                            const std::function<int(UniqueFd& fd)>& fill, mode_t mode) {
  std::string tempName;
  UniqueFd fd;
  if (const int error = CreateTempNear(target, flags, tempName, fd, mode)) {
    return {ReplaceStep::Create, error};
  }
  // Set up only after creation succeeded, so a file that already held the name is not unlinked.
  RemovedUnlessKept guard(tempName);
  if (const int error = fill(fd)) return {ReplaceStep::Fill, error};
  if (std::rename(tempName.c_str(), target.c_str()) != 0) return {ReplaceStep::Rename, errno};
  guard.Keep();
  // The rename itself must survive a power cut.
  if (const int error = SyncFolderOf(target)) return {ReplaceStep::SyncFolder, error};
  return {};
}

int NotReplaceableKind(const std::string& target) {
  struct stat existing;
  if (::lstat(target.c_str(), &existing) != 0) return 0;
  return NotRegularKind(existing.st_mode);
}

int SyncFolderOf(const std::string& path) {
  UniqueFd dir;
  if (const int error = OpenFd(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY, 0, dir)) {
    return error;
  }
  const int error = SyncFd(dir.Get());
  if (error != 0 && error != EINVAL) return error;
  return CloseFd(dir);
}

RemovedUnlessKept::~RemovedUnlessKept() {
  if (!name_.empty()) ::unlink(name_.c_str());
}

// The pieces of replacing a file whole or not at all: a new file beside the target, written,
// synced and renamed over it in one step, then the folder synced so that the rename survives a
// power cut. A file an operation made and did not finish is removed again.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "files/PosixFile.h"

// The permission bits of a new file when none are asked for: the umask narrows them.
inline constexpr mode_t kDefaultNewFileMode = 0666;

// Which step of a replacement failed. Refused: something that is not a file stands at the
// target, and nothing was written (the error is its kind, as NotReplaceableKind gives it).
enum class ReplaceStep { None, Refused, Create, Fill, Rename, SyncFolder };

struct ReplaceFailure {
  ReplaceStep step = ReplaceStep::None;
  int error = 0;  // 0 when the replacement is done
};

// Replaces `target` whole or not at all. A new file is made beside it (CreateTempNear, with
// `flags`); `fill` writes and syncs it, then closes it or takes its descriptor for its own use,
// and returns 0 or the errno of what failed (it may also throw). The new file is then renamed
// over the target and the folder synced. Unless the rename was made, the new file is removed.
// The new file has `mode` (narrowed by the umask) from the moment it is made, so that a file
// meant for its owner alone is never readable by others, not even while it is filled.
ReplaceFailure ReplaceWhole(const std::string& target, int flags,
                            const std::function<int(UniqueFd& fd)>& fill,
                            mode_t mode = kDefaultNewFileMode);

// Creates a new, unused file in the target's folder (".<name>.<pid>-<n>.tmp"), so that the
// rename over the target stays on one file system. `flags` are added to O_WRONLY | O_CREAT |
// O_EXCL, and `mode` is its permission bits, narrowed by the umask. Returns 0 with its name and
// descriptor, or the errno of the failure.
int CreateTempNear(const std::string& target, int flags, std::string& tempName, UniqueFd& fd,
                   mode_t mode = kDefaultNewFileMode);

// What stands at `target` when a replacement must not swap it for a file: a symbolic link, a
// named pipe, a device or a folder was put there on purpose. Its kind as NotRegularKind gives
// it; 0 when nothing or a regular file is there.
int NotReplaceableKind(const std::string& target);

// Syncs the folder holding `path`. 0, also where the file system cannot sync a folder at all
// (EINVAL: the rename stands there anyway), or the errno of the failure.
int SyncFolderOf(const std::string& path);

// Removes the file it names when it goes, unless Keep() was called: the operation completed
// (the copy renamed into place, or whole).
class RemovedUnlessKept {
 public:
  explicit RemovedUnlessKept(std::string name) : name_(std::move(name)) {}
  RemovedUnlessKept(const RemovedUnlessKept&) = delete;
  RemovedUnlessKept& operator=(const RemovedUnlessKept&) = delete;
  ~RemovedUnlessKept();
  void Keep() { name_.clear(); }

 private:
  std::string name_;
};

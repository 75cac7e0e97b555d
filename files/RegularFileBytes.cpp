// Reading and replacing small files whole, only where a regular file stands.
#include "files/RegularFileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "files/FileNames.h"
#include "files/LogFileError.h"
#include "files/PosixFile.h"

// Check the result before using `bytes`: a read that fails midway returns its errno with the part
// read so far still in there.
int ReadRegularFile(const std::string& path, std::size_t most, std::string& bytes) {
  bytes.clear();
  UniqueFd fd;
  if (const int error = OpenRegularFd(path.c_str(), O_RDONLY | O_NOFOLLOW, 0, fd)) return error;
  // One byte beyond the limit tells a file that is too large, also one that grows meanwhile.
  char buffer[16 * 1024];
  for (;;) {
    std::size_t got = 0;
    if (const int error = ReadSome(fd.Get(), buffer, sizeof buffer, got)) return error;
    if (got == 0) break;
    bytes.append(buffer, got);
    // Checked after each append, so with `most` at 100 a file of 100 bytes passes and one of 101
    // gives EFBIG; at most one buffer beyond the limit is ever held.
    if (bytes.size() > most) {
      bytes.clear();
      return EFBIG;
    }
  }
  // Read-only: closing cannot lose anything.
  return 0;
}

ReplaceFailure ReplaceRegularFile(const std::string& path, std::string_view bytes, mode_t mode) {
  if (const int kind = NotReplaceableKind(path)) return {ReplaceStep::Refused, kind};
  return ReplaceWhole(
      path, 0,
      [bytes](UniqueFd& fd) {
        if (const int error = WriteAll(fd.Get(), bytes)) return error;
        // Synced before closing, while the descriptor is still open; the first step that fails
        // ends the sequence with its errno.
        if (const int error = SyncFd(fd.Get())) return error;
        return CloseFd(fd);
      },
      mode);
}

// Tries the deepest folder first and goes up only on ENOENT. For "a/b/c.txt" with neither folder
// there, making "a/b" fails, the inner call makes "a", and the second try makes "a/b".
int MakeFoldersFor(const std::string& path, mode_t mode) {
  const std::string folder = DirectoryOf(path);
  if (folder == path) return 0;  // the root, or "."
  if (::mkdir(folder.c_str(), mode) == 0 || errno == EEXIST) return 0;
  if (errno != ENOENT) return errno;
  if (const int error = MakeFoldersFor(folder, mode)) return error;
  // Another program may have made the folder since the first try, so EEXIST is success here too.
  if (::mkdir(folder.c_str(), mode) == 0 || errno == EEXIST) return 0;
  return errno;
}

std::string WhatStandsThere(int kind) {
  // The kinds are negative and EISDIR is a positive errno, so one switch can tell them apart.
  switch (kind) {
    case kIsSymbolicLink:
      return "a symbolic link";
    case kIsFifo:
      return "a named pipe (FIFO)";
    case kIsDevice:
      return "a device";
    case kIsSocket:
      return "a socket";
    case EISDIR:
      return "a folder";
    case kIsNotAFile:
      return "something other than a file";
    default:
      return {};
  }
}

std::string ReasonOf(int error) {
  if (const std::string what = WhatStandsThere(error); !what.empty()) return "it is " + what;
  return FileErrorReason(error, FileRole::New);
}

// Exports replaced whole or not at all, and their failures worded for the user.
#include "chart/ExportFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "files/LogFileError.h"
#include "files/PosixFile.h"

ReplaceFailure WriteExportFile(const std::string& path, const std::function<int(int fd)>& fill) {
  std::string target = path;
  struct stat existing;
  if (::lstat(path.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode)) {
    // The link stays and the file it names is replaced, beside that file.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return {ReplaceStep::Create, kIsSymbolicLink};
    target = resolved;
    std::free(resolved);
  }
  bool replacing = false;
  if (::stat(target.c_str(), &existing) == 0) {
    if (const int kind = NotRegularKind(existing.st_mode)) return {ReplaceStep::Create, kind};
    // A file the user made read-only is not for us to replace, though its folder would let us.
    if (::access(target.c_str(), W_OK) != 0) return {ReplaceStep::Create, errno};
    replacing = true;
  }
  return ReplaceWhole(target, 0, [&](UniqueFd& fd) {
    if (replacing && ::fchmod(fd.Get(), existing.st_mode & 07777) != 0) return errno;
    if (const int error = fill(fd.Get())) return error;
    if (const int error = SyncFd(fd.Get())) return error;
    return CloseFd(fd);
  });
}

void ThrowIfExportFailed(const ReplaceFailure& failure, const char* action, const QString& name) {
  if (failure.error == 0) return;
  const std::string file = name.toLocal8Bit().toStdString();
  if (failure.step == ReplaceStep::SyncFolder) {
    throw std::runtime_error(
        std::string(MakeLogFileError("sync the folder of", file, failure.error).what()) +
        " The file was written, but it may not survive a power cut: check "
        "the disk.");
  }
  const FileRole role = failure.step == ReplaceStep::Fill ? FileRole::Existing : FileRole::New;
  throw std::runtime_error(std::string(MakeLogFileError(action, file, failure.error, role).what()) +
                           " Choose a folder you may write to and that has room, or another "
                           "name.");
}

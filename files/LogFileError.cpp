// The log's error type and the wording of its messages.
#include "files/LogFileError.h"

#include <cerrno>
#include <cstring>

#include "files/PosixFile.h"

// Turns the error number of a failed file operation into an exception with a sentence to show and
// a kind to test. MakeLogFileError builds the sentence around FileErrorReason and takes the kind
// from KindOf. Both switch on the same number, so a new code may need a case in each. The role
// alters only the ENOENT wording: a file being created may be absent, so its folder is blamed.
std::string FileErrorReason(int error, FileRole role) {
  switch (error) {
    case ENOENT:
      return role == FileRole::Existing ? "it was not found (deleted or moved away)"
                                        : "its folder was not found";
    case EACCES:
    case EPERM:
      return "access denied";
    case EROFS:
      return "the disk is read-only";
    case ENOSPC:
      return "the disk is full";
    case EDQUOT:
      return "the disk quota is used up";
    case EFBIG:
      return "the file has reached the size this program may write (its file-size limit, "
             "ulimit -f)";
    case EISDIR:
      return "it is a folder, not a file";
    // The kIs values share the int with errno; NotReplaceableKind's result arrives this way.
    case kIsFifo:
      return "it is a named pipe (FIFO), not a file";
    case kIsDevice:
      return "it is a device, not a file";
    case kIsSocket:
      return "it is a socket, not a file";
    case kIsSymbolicLink:
      return "it is a symbolic link, which is not followed for this file";
    case kIsNotAFile:
      return "it is not a regular file";
    default:
      return std::strerror(error);
  }
}

LogFileError::LogFileError(Kind kind, const std::string& message)
    : std::runtime_error(message), kind_(kind) {}

LogFileError::Kind LogFileError::KindOf(int error) noexcept {
  switch (error) {
    case ENOENT:
      return Kind::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return Kind::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Kind::NoSpace;
    // EISDIR and the kIs values land here too, told apart only by their message.
    default:
      return Kind::Other;
  }
}

// ENOENT on an existing qez1.txt with "open the log" gives "Cannot open the log qez1.txt: it was
// not found (deleted or moved away)." and NotFound.
LogFileError MakeLogFileError(std::string_view action, std::string_view file, int error,
                              FileRole role) {
  std::string message = "Cannot ";
  message.append(action).append(" ").append(file).append(": ");
  message.append(FileErrorReason(error, role)).append(".");
  return LogFileError(LogFileError::KindOf(error), message);
}

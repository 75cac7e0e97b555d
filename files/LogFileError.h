// The failure of an operation on the log: a message a user can act on, and a kind the
// acquisition worker uses to tell failures apart and report each kind once.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

class LogFileError : public std::runtime_error {
 public:
  // InUse: another copy of the logger holds the file.
  enum class Kind { NotFound, AccessDenied, NoSpace, Other, InUse };

  LogFileError(Kind kind, const std::string& message);

  Kind kind() const noexcept { return kind_; }

  // The kind an errno value belongs to.
  static Kind KindOf(int error) noexcept;

 private:
  Kind kind_;
};

// Whether the failed call expected the file to exist already or was creating it: "not found"
// means the file has gone in the first case and its folder is missing in the second.
enum class FileRole { Existing, New };

// The reason a system call on a file failed with `error`, worded for the user: "the disk is
// full", "it is a symbolic link, which is not followed for this file".
std::string FileErrorReason(int error, FileRole role = FileRole::Existing);

// "Cannot <action> <file>: <reason>." for a system call that failed with `error`.
LogFileError MakeLogFileError(std::string_view action, std::string_view file, int error,
                              FileRole role = FileRole::Existing);

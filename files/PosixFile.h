// EINTR-safe wrappers over the POSIX file calls the log code makes. Each returns 0 on
// success or the errno of the failure, so the caller can word the error for its file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

// Owns a descriptor. Dropping it closes unchecked, which only happens on paths that are
// already failing; the normal path closes with CloseFd and checks the result.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  int Release();

 private:
  int fd_ = -1;
};

// open(2) with O_CLOEXEC added.
int OpenFd(const char* path, int flags, mode_t mode, UniqueFd& out);

// Results of OpenRegularFd for a path that holds something other than a regular file. They
// are not errno values (those are positive); MakeLogFileError words them.
inline constexpr int kIsFifo = -2;
inline constexpr int kIsDevice = -3;
inline constexpr int kIsSocket = -4;
inline constexpr int kIsSymbolicLink = -5;  // refused only where O_NOFOLLOW was asked for
inline constexpr int kIsNotAFile = -6;      // anything else that is not a regular file

// Opens a file that must be a regular file. O_NONBLOCK is added, so that a named pipe or a
// device in its place cannot hang the caller, and taken off again once the file is known to
// be regular. A directory gives EISDIR, the other kinds the values above; the descriptor is
// then closed.
int OpenRegularFd(const char* path, int flags, mode_t mode, UniqueFd& out);

// The kind of a file type that is not a regular file, as OpenRegularFd reports it; 0 for a
// regular file.
int NotRegularKind(mode_t mode);

// Writes all of `bytes`: one write for the whole, and more only when the system took part.
int WriteAll(int fd, std::string_view bytes);

// One read of up to `size` bytes; `got` is 0 at the end of the file.
int ReadSome(int fd, char* buffer, std::size_t size, std::size_t& got);
// The same at `offset`, leaving the descriptor's own offset as it is (pread).
int ReadSomeAt(int fd, char* buffer, std::size_t size, off_t offset, std::size_t& got);

// Whether the name `path` still leads to the file open on `fd` (not through a symbolic link):
// another program may have put a new file there since it was opened.
bool NameLeadsTo(const std::string& path, int fd);

int SyncFd(int fd);

// Closes and forgets the descriptor whatever the result.
int CloseFd(UniqueFd& fd);

int FileSize(int fd, off_t& size);

// Copies from where `from` stands to its end, onto where `to` stands. The kernel copies within
// the file system where it can (at once, on one that shares blocks); reads and writes do it
// elsewhere. `readFailed` tells, on failure, whether reading `from` was what failed.
int CopyToEnd(int from, int to, bool& readFailed);

int TruncateFd(int fd, off_t size);

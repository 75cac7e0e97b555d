// Mapping a file for reading.
#include "seal/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <cerrno>

#include "files/PosixFile.h"

// Maps a file once its type and size are known, and unmaps it when the object goes.
MappedFile::~MappedFile() {
  if (data_) ::munmap(data_, size_);
}

int MappedFile::Map(const std::string& path) {
  UniqueFd fd;
  if (const int error = OpenRegularFd(path.c_str(), O_RDONLY | O_NOFOLLOW, 0, fd)) return error;
  off_t size = 0;
  if (const int error = FileSize(fd.Get(), size)) return error;
  // mmap refuses a length of zero, so an empty file succeeds without a mapping and Bytes() is
  // empty.
  if (size == 0) return 0;
  void* data = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ,
                      MAP_PRIVATE | MAP_POPULATE, fd.Get(), 0);
  if (data == MAP_FAILED) return errno;
  data_ = data;
  size_ = static_cast<std::size_t>(size);
  return 0;
}

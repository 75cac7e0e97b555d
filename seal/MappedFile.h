// A whole file mapped read-only into memory, its pages filled in one go: a seal of tens of
// megabytes is read without copying it and without a page fault for every 4 kB.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the regular file at `path` (never through a symbolic link). 0, or ENOENT, what stands
  // there when it is no regular file (as OpenRegularFd gives it), or the errno of the failure.
  int Map(const std::string& path);
  std::string_view Bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

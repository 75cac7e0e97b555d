// Fills a file system up: a new file at `path` takes every byte it will give, so that the
// next write there fails with ENOSPC.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

inline bool FillUp(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string page(4096, 'f');
  while (::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size())) {
  }
  while (::write(fd, "f", 1) == 1) {
  }
  ::close(fd);
  return true;
}

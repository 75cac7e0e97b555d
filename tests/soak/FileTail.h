// A file another process or thread is still writing, read line by line as it grows: only
// whole lines are handed out, and a line can be looked at before it is taken, so that a
// reader can wait for what another file must say first. Holds one buffer of unread bytes,
// whatever the file's length.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>

class FileTail {
 public:
  // `end`: what ends a line ("\n", or "\r\n" for the log).
  FileTail(std::string path, std::string end) : path_(std::move(path)), end_(std::move(end)) {}
  ~FileTail() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileTail(const FileTail&) = delete;
  FileTail& operator=(const FileTail&) = delete;

  // The next whole line, without its end; false while there is none yet.
  bool Peek(std::string_view& line) {
    std::size_t at = buffer_.find(end_, start_);
    if (at == std::string::npos) {
      Fill();
      at = buffer_.find(end_, start_);
      if (at == std::string::npos) return false;
    }
    line = std::string_view(buffer_).substr(start_, at - start_);
    return true;
  }
  // Takes the line Peek gave.
  void Pop() {
    const std::size_t at = buffer_.find(end_, start_);
    if (at != std::string::npos) start_ = at + end_.size();
  }
  // Bytes taken so far, whole lines only.
  long long Offset() const { return read_ - static_cast<long long>(buffer_.size() - start_); }

 private:
  void Fill() {
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    buffer_.erase(0, start_);
    start_ = 0;
    char chunk[65536];
    const ssize_t got = ::pread(fd_, chunk, sizeof chunk, read_);
    if (got <= 0) return;
    buffer_.append(chunk, static_cast<std::size_t>(got));
    read_ += got;
  }

  std::string path_;
  std::string end_;
  int fd_ = -1;
  long long read_ = 0;
  std::string buffer_;
  std::size_t start_ = 0;
};

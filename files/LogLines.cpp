// The lines of a log, read in large blocks.
#include "files/LogLines.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/PosixFile.h"

LogLines::LogLines(int fd, off_t at, std::uint64_t fileSize, const ReplayProgress& progress)
    : fd_(fd), at_(at), fileSize_(fileSize), progress_(progress), buffer_(new char[kCapacity]) {}

// Reads more behind end_. False at the end of the file or on an error (then error_ is set).
bool LogLines::Fill() {
  if (atEof_ || error_ != 0) return false;
  std::size_t got = 0;
  const int error = at_ < 0 ? ReadSome(fd_, buffer_.get() + end_, kCapacity - end_, got)
                            : ReadSomeAt(fd_, buffer_.get() + end_, kCapacity - end_, at_, got);
  if (error != 0) {
    error_ = error;
    return false;
  }
  if (got == 0) {
    atEof_ = true;
    return false;
  }
  end_ += got;
  bytesRead_ += got;
  if (at_ >= 0) at_ += static_cast<off_t>(got);
  // Once a block: a file of gigabytes keeps the caller's window alive and can be given up.
  if (progress_ && !progress_(bytesRead_, fileSize_)) {
    cancelled_ = true;
    error_ = ECANCELED;
    return false;
  }
  return true;
}

// Drops the bytes up to and including the next LF; false on a read error.
bool LogLines::SkipRestOfLine() {
  for (;;) {
    pos_ = end_ = 0;
    if (!Fill()) return error_ == 0;  // the end of the file ends the line as well
    const void* lf = std::memchr(buffer_.get(), '\n', end_);
    if (lf != nullptr) {
      pos_ = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.get()) + 1;
      return true;
    }
  }
}

LogLines::Got LogLines::Next(std::string_view& line) {
  if (error_ != 0) return Got::Error;
  char* const base = buffer_.get();
  std::size_t scanned = pos_;  // bytes before this are known to hold no LF
  for (;;) {
    const void* lf = std::memchr(base + scanned, '\n', end_ - scanned);
    if (lf != nullptr) {
      const auto lfPos = static_cast<std::size_t>(static_cast<const char*>(lf) - base);
      std::size_t length = lfPos - pos_;
      if (length > 0 && base[lfPos - 1] == '\r') --length;
      line = std::string_view(base + pos_, std::min(length, kLineLimit));
      pos_ = lfPos + 1;
      return Got::Line;
    }
    const std::size_t pending = end_ - pos_;
    if (pending > kLineLimit) {
      // More than kLineLimit bytes and no LF yet: what is kept is known, whatever follows.
      std::memcpy(longLine_, base + pos_, kLineLimit);
      if (!SkipRestOfLine()) return Got::Error;
      line = std::string_view(longLine_, kLineLimit);
      return Got::Line;
    }
    if (atEof_) {
      if (pending == 0) return Got::End;
      line = std::string_view(base + pos_, pending);  // the last line, without an LF
      pos_ = end_;
      return Got::Line;
    }
    std::memmove(base, base + pos_, pending);
    pos_ = 0;
    end_ = scanned = pending;
    if (!Fill() && error_ != 0) return Got::Error;
  }
}


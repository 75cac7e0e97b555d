// The lines of a log, read in large blocks, for its replay. A line ends at LF, a CR right before
// the LF is not part of it, and only its first kLineLimit bytes are kept: the rest is skipped
// without being stored, however long it is.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

// Told, after each block read, how many bytes have been read and how large the file was when
// the replay began (0 when that is not known); returns false to cancel the replay.
using ReplayProgress = std::function<bool(std::uint64_t bytesRead, std::uint64_t fileSize)>;

class LogLines {
 public:
  // Only this much of a line is kept.
  static constexpr std::size_t kLineLimit = 105;

  enum class Got { Line, End, Error };

  // Reads `fd` from where it stands, or, with `at` of 0 or more, from that offset on with pread
  // (the descriptor's own offset then stays as it is, so that several readers may share it).
  LogLines(int fd, off_t at, std::uint64_t fileSize, const ReplayProgress& progress);

  // The next line, valid until the following call. End when no byte is left; Error, with
  // error(), when a read fails or the progress callback cancels, the line it fell in being
  // lost.
  Got Next(std::string_view& line);
  int error() const { return error_; }
  bool cancelled() const { return cancelled_; }
  // How many bytes the lines given so far took, line ends included: the next line starts there.
  std::uint64_t Consumed() const { return bytesRead_ - (end_ - pos_); }

 private:
  static constexpr std::size_t kBlockSize = 256 * 1024;
  // Room for a block behind the kept start of a line that runs on past the block's end.
  static constexpr std::size_t kCapacity = kBlockSize + kLineLimit + 1;

  bool Fill();
  bool SkipRestOfLine();

  int fd_;
  off_t at_;  // where pread reads next; -1: read from where the descriptor stands
  std::uint64_t fileSize_;
  const ReplayProgress& progress_;
  std::uint64_t bytesRead_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0;  // start of the next line
  std::size_t end_ = 0;  // end of the bytes read
  bool atEof_ = false;
  bool cancelled_ = false;
  int error_ = 0;
  char longLine_[kLineLimit];  // the kept part of a line whose skipping refills the buffer
};

// A long log read in parts on two threads gives exactly what reading it line by line on one
// gives, with the lines that matter placed across the places where the parts meet.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "files/LogReplay.h"
#include "files/PosixFile.h"
#include "files/ReplayInParts.h"
#include "tests/support/TempDirTest.h"
#include "tests/support/WholeFile.h"

namespace {

const std::string kPartsHeader = "VELMO - Temperature saving:  12/11/26\r\n\r\n";

// Builds a log whose records run every two seconds across many midnights, and places chosen
// lines so that they start a chosen number of bytes before a place where two parts meet.
class LongLog {
 public:
  LongLog() : text_(kPartsHeader) {}

  // Normal records, then one padded record, up to the byte `at`.
  void FillTo(std::uint64_t at) {
    while (text_.size() + 300 < at) Record("+0021.5");
    Record("+0021.5", at - text_.size());
  }
  // A record with `reading`, `length` bytes long in all when given (its tail padded with blanks).
  void Record(const std::string& reading, std::size_t length = 0) {
    std::string line = Head() + "\t" + reading;
    if (length > 0) line.append(length - line.size() - 2, ' ');
    text_ += line + "\r\n";
  }
  void Line(const std::string& line) { text_ += line; }
  // The count and time of the next record, moving the clock on.
  std::string Head() {
    char head[32];
    const int t = seconds_ % 86400;
    std::snprintf(head, sizeof head, "%d\t%02d:%02d:%02d", ++count_, t / 3600, t / 60 % 60, t % 60);
    seconds_ += 2;
    return head;
  }
  void SetClock(int seconds) { seconds_ = seconds; }
  std::size_t Size() const { return text_.size(); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  int count_ = 0;
  int seconds_ = 23 * 3600;
};

// Where part `k` begins (k from 1) for a log whose records start after its header.
std::uint64_t Meeting(int k) { return kPartsHeader.size() + k * kReplayPartBytes; }

// The replay of `text` read line by line on this thread: through a pipe, which cannot be read
// in parts.
ReplayResult ReadLineByLine(const std::string& text) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  std::thread writer([&] {
    EXPECT_EQ(WriteAll(ends[1], text), 0);
    close(ends[1]);
  });
  ReplayResult result = ReadLogForReplay(ends[0], "pipe");
  // A replay that stopped early leaves the rest for the writer to finish.
  char rest[65536];
  while (read(ends[0], rest, sizeof rest) > 0) {
  }
  writer.join();
  close(ends[0]);
  return result;
}

void ExpectSameReplay(const ReplayResult& got, const ReplayResult& want) {
  EXPECT_EQ(got.headerDate, want.headerDate);
  EXPECT_EQ(got.recordsRead, want.recordsRead);
  EXPECT_EQ(got.points, want.points);
  EXPECT_EQ(got.titleSet, want.titleSet);
  EXPECT_EQ(got.error, want.error);
  EXPECT_EQ(got.gapReadings, want.gapReadings);
  EXPECT_EQ(got.haveValue, want.haveValue);
  ASSERT_EQ(got.xs.size(), want.xs.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < got.xs.size(); ++i) {
    // Bit for bit, a gap matching a gap.
    const bool sameY = std::isnan(want.ys[i]) ? std::isnan(got.ys[i]) : got.ys[i] == want.ys[i];
    if (std::memcmp(&got.xs[i], &want.xs[i], sizeof(double)) != 0 || !sameY) {
      if (++differing <= 3) ADD_FAILURE() << "point " << i << " differs";
    }
  }
  EXPECT_EQ(differing, 0u);
}

class ReplayInPartsTest : public TempDirTest {
 protected:
  // Writes the log and checks that it is one the replay reads in parts.
  std::string Write(const LongLog& log) {
    const std::string path = "long.txt";
    WriteFile(path, log.Text());
    UniqueFd fd;
    EXPECT_EQ(OpenFd(path.c_str(), O_RDONLY, 0, fd), 0);
    EXPECT_TRUE(WorthReadingInParts(fd.Get(), {static_cast<off_t>(kPartsHeader.size()),
                                               static_cast<std::uint64_t>(log.Size())}));
    return path;
  }
};

// Each kind of line across each meeting of two parts: one that runs on over it far past what
// is read of a line, a reading that is no temperature, one that ends right at it, a line end
// split by it, a record without its reading, and midnight passed right there.
TEST_F(ReplayInPartsTest, GivesWhatReadingLineByLineGives) {
  LongLog log;
  for (int k = 1; k <= 12; ++k) {
    const std::uint64_t at = Meeting(k);
    switch (k % 6) {
      case 0: {
        log.FillTo(at - 50);
        log.Line(log.Head() + "\t+0022.5" + std::string(280, 'x') + "\r\n");
        break;
      }
      case 1:
        log.FillTo(at - 5);
        log.Line(log.Head() + "\t  Err  \r\n");
        break;
      case 2:
        log.FillTo(at - 30);
        log.Record("+0019.0", 30);
        break;
      case 3:
        log.FillTo(at - 29);
        log.Record("-0001.5", 30);
        break;
      case 4:
        log.FillTo(at - 4);
        log.Line(log.Head() + "\r\n");
        break;
      case 5:
        log.FillTo(at - 30);
        log.SetClock(86399);
        log.Record("+0020.0", 30);
        log.SetClock(86400 + 1);
        break;
    }
  }
  for (int i = 0; i < 1000; ++i) log.Record("+0021.5");
  log.Line(log.Head() + "\t+0023.0");  // the last line without its end

  const ReplayResult inParts = ReadLogForReplay(Write(log));
  const ReplayResult lineByLine = ReadLineByLine(log.Text());
  ASSERT_GT(lineByLine.points, 1000000u);
  EXPECT_EQ(lineByLine.gapReadings.size(), 2u);
  ExpectSameReplay(inParts, lineByLine);
}

// A record that stops the replay in a later part, and another in a part after it: the first
// one is said, and the points before it are kept, as they are when read line by line.
TEST_F(ReplayInPartsTest, StopsAtTheFirstBadRecord) {
  for (const int badPart : {1, 3, 6}) {
    SCOPED_TRACE(badPart);
    LongLog log;
    log.FillTo(Meeting(badPart) + 1000);
    log.Line(log.Head().substr(0, 3) + "\tnot a time\t+0021.0\r\n");
    log.FillTo(Meeting(badPart + 1) + 1000);
    log.Line("7\t99:99:99\t+0021.0\r\n");
    log.FillTo(Meeting(badPart + 3));
    const ReplayResult inParts = ReadLogForReplay(Write(log));
    EXPECT_EQ(inParts.error, "'not a time' is not a valid time");
    ExpectSameReplay(inParts, ReadLineByLine(log.Text()));
  }
}

// The progress is told on the calling thread as the parts are handed on, and can cancel.
TEST_F(ReplayInPartsTest, ProgressCanCancel) {
  LongLog log;
  log.FillTo(Meeting(8));
  const std::string path = Write(log);
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::uint64_t> told;
  const ReplayResult cancelled = ReadLogForReplay(path, [&](std::uint64_t done, std::uint64_t size) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    EXPECT_EQ(size, log.Size());
    told.push_back(done);
    return told.size() < 3;
  });
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_TRUE(cancelled.xs.empty());
  ASSERT_EQ(told.size(), 3u);
  EXPECT_LT(told[1], told[2]);

  told.clear();
  const ReplayResult whole = ReadLogForReplay(path, [&](std::uint64_t done, std::uint64_t) {
    told.push_back(done);
    return true;
  });
  EXPECT_FALSE(whole.cancelled);
  EXPECT_EQ(told.back(), log.Size());
  EXPECT_GT(whole.points, 300000u);
}

}  // namespace

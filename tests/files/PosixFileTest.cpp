// Opening files that must be regular: whatever else stands at the name (a named pipe, a
// device, a folder, a symbolic link where links are not followed) is refused at once, never
// waited on, and the refusal says what was found.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "files/LogFileError.h"
#include "files/PosixFile.h"
#include "tests/support/TempDirTest.h"
#include "tests/support/WholeFile.h"

namespace {

class OpenRegularFileTest : public TempDirTest {};

TEST_F(OpenRegularFileTest, RefusesWhatIsNotARegularFileWithoutWaiting) {
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  std::filesystem::create_directory("folder");
  WriteFile("file", "bytes");
  std::filesystem::create_symlink("file", "link");
  const struct {
    const char* path;
    int flags;
    int result;
    const char* reason;
  } cases[] = {
      // Opening a FIFO for reading or writing would block until a peer came.
      {"pipe", O_RDONLY, kIsFifo, "it is a named pipe (FIFO), not a file"},
      {"pipe", O_WRONLY | O_APPEND, kIsFifo, "it is a named pipe (FIFO), not a file"},
      {"pipe", O_RDWR, kIsFifo, "it is a named pipe (FIFO), not a file"},
      {"/dev/zero", O_RDONLY, kIsDevice, "it is a device, not a file"},
      {"folder", O_RDONLY, EISDIR, "it is a folder, not a file"},
      {"link", O_WRONLY | O_NOFOLLOW, kIsSymbolicLink,
       "it is a symbolic link, which is not followed for this file"},
      {"link", O_RDONLY, 0, nullptr},  // followed where that is allowed
      {"file", O_RDONLY, 0, nullptr},
  };
  for (const auto& c : cases) {
    UniqueFd fd;
    EXPECT_EQ(OpenRegularFd(c.path, c.flags, 0, fd), c.result) << c.path << " " << c.flags;
    EXPECT_EQ(fd.IsOpen(), c.result == 0) << c.path;
    if (c.reason != nullptr) {
      EXPECT_EQ(MakeLogFileError("open", c.path, c.result).what(),
                std::string("Cannot open ") + c.path + ": " + c.reason + ".");
    }
  }
}

TEST_F(OpenRegularFileTest, ARegularFileIsLeftBlockingAsAsked) {
  WriteFile("file", "bytes");
  UniqueFd fd;
  ASSERT_EQ(OpenRegularFd("file", O_RDONLY, 0, fd), 0);
  EXPECT_EQ(fcntl(fd.Get(), F_GETFL) & O_NONBLOCK, 0);
  UniqueFd nonBlocking;
  ASSERT_EQ(OpenRegularFd("file", O_RDONLY | O_NONBLOCK, 0, nonBlocking), 0);
  EXPECT_NE(fcntl(nonBlocking.Get(), F_GETFL) & O_NONBLOCK, 0);
}

}  // namespace

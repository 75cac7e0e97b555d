// Small files read and replaced whole, only as regular files: whatever else stands at the name
// (a symbolic link to a file elsewhere or to a device, a named pipe, a device, a folder) is
// refused at once and left as it was, with what it leads to; a full disk leaves the old file;
// a file for its owner alone is never readable by others, not even while it is written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "files/RegularFileBytes.h"
#include "tests/files/ExpectedFiles.h"
#include "tests/support/FillUp.h"
#include "tests/support/ScopedTmpfs.h"
#include "tests/support/TempDirTest.h"
#include "tests/support/WholeFile.h"

namespace {

namespace fs = std::filesystem;

class RegularFileBytesTest : public TempDirTest {};

// A node for the null device of our own (tests run as root), so that a fault cannot turn the
// system's /dev/null into a file.
bool MakeNullDevice(const char* path) { return mknod(path, S_IFCHR | 0666, makedev(1, 3)) == 0; }

mode_t TypeAt(const char* path) {
  struct stat status;
  return lstat(path, &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

// What a test puts at "file", beside "elsewhere/real" (a file with bytes of its own) and
// "null" (a device node); what must still stand at each afterwards.
struct StandsThere {
  const char* name;
  std::function<bool()> make;
  int kind;          // as ReadRegularFile and the refusal report it
  mode_t type;       // what is still at "file"
  const char* what;  // WhatStandsThere(kind)
};

void PrintTo(const StandsThere& c, std::ostream* os) { *os << c.name; }

class RegularFileNotAFile : public RegularFileBytesTest,
                            public testing::WithParamInterface<StandsThere> {
 protected:
  void SetUp() override {
    RegularFileBytesTest::SetUp();
    fs::create_directory("elsewhere");
    WriteFile("elsewhere/real", "[mqtt]\nurl=mqtt://broker.lab\npassword=secret\n");
    ASSERT_TRUE(MakeNullDevice("null"));
    ASSERT_TRUE(GetParam().make());
    before_ = Listing(".");
  }
  // Nothing it leads to is touched, nothing is left beside it.
  void ExpectAllAsItWas() {
    EXPECT_EQ(TypeAt("file"), GetParam().type);
    EXPECT_EQ(ReadFile("elsewhere/real"), "[mqtt]\nurl=mqtt://broker.lab\npassword=secret\n");
    EXPECT_EQ(TypeAt("null"), S_IFCHR) << "the device is still a device";
    EXPECT_EQ(Listing("."), before_);
    EXPECT_EQ(Listing("elsewhere"), std::set<std::string>{"real"});
  }
  std::set<std::string> before_;
};

TEST_P(RegularFileNotAFile, ReadingRefusesItAtOnce) {
  std::string bytes = "stale";
  // A named pipe would hold a blocking open until a writer came: this returns at once.
  EXPECT_EQ(ReadRegularFile("file", 1024, bytes), GetParam().kind);
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(WhatStandsThere(GetParam().kind), GetParam().what);
  ExpectAllAsItWas();
}

TEST_P(RegularFileNotAFile, ReplacingRefusesItAndWritesNothing) {
  const ReplaceFailure failure = ReplaceRegularFile("file", "[mqtt]\nurl=mqtt://other\n", 0600);
  EXPECT_EQ(failure.step, ReplaceStep::Refused);
  EXPECT_EQ(failure.error, GetParam().kind);
  ExpectAllAsItWas();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RegularFileNotAFile,
    testing::Values(StandsThere{"LinkToAFileElsewhere",
                                [] { return symlink("elsewhere/real", "file") == 0; },
                                kIsSymbolicLink, S_IFLNK, "a symbolic link"},
                    StandsThere{"LinkToADevice", [] { return symlink("null", "file") == 0; },
                                kIsSymbolicLink, S_IFLNK, "a symbolic link"},
                    StandsThere{"NamedPipe", [] { return mkfifo("file", 0600) == 0; }, kIsFifo,
                                S_IFIFO, "a named pipe (FIFO)"},
                    StandsThere{"Device", [] { return MakeNullDevice("file"); }, kIsDevice, S_IFCHR,
                                "a device"},
                    StandsThere{"Folder", [] { return fs::create_directory("file"); }, EISDIR,
                                S_IFDIR, "a folder"}),
    [](const testing::TestParamInfo<StandsThere>& info) { return info.param.name; });

TEST_F(RegularFileBytesTest, ReadsARegularFileWholeUpToItsLimit) {
  std::string content(40'000, 'a');
  content += '\0';
  content += "end";
  WriteFile("file", content);
  std::string bytes;
  EXPECT_EQ(ReadRegularFile("file", content.size(), bytes), 0);
  EXPECT_EQ(bytes, content);
  EXPECT_EQ(ReadRegularFile("file", content.size() - 1, bytes), EFBIG);
  EXPECT_EQ(bytes, "");
  EXPECT_EQ(ReadRegularFile("missing", 1024, bytes), ENOENT);
}

TEST_F(RegularFileBytesTest, ReplacesWholeAndMakesItsFolders) {
  EXPECT_EQ(MakeFoldersFor("a/b/c/file", 0700), 0);
  EXPECT_TRUE(fs::is_directory("a/b/c"));
  EXPECT_EQ(ReplaceRegularFile("a/b/c/file", "first", 0644).error, 0);
  EXPECT_EQ(ReplaceRegularFile("a/b/c/file", "second", 0644).error, 0);
  EXPECT_EQ(ReadFile("a/b/c/file"), "second");
  EXPECT_EQ(Listing("a/b/c"), std::set<std::string>{"file"});
}

// The umask taken away, so that only the mode asked for can keep others out.
class NoUmask {
 public:
  NoUmask() : previous_(umask(0)) {}
  ~NoUmask() { umask(previous_); }

 private:
  mode_t previous_;
};

TEST_F(RegularFileBytesTest, APrivateFileIsTheOwnersFromTheMomentItIsMade) {
  const NoUmask noUmask;
  WriteFile("private", "old");
  ASSERT_EQ(chmod("private", 0644), 0);
  mode_t whileFilled = 0;
  const ReplaceFailure failure = ReplaceWhole(
      "private", 0,
      [&](UniqueFd& fd) {
        struct stat status;
        if (fstat(fd.Get(), &status) != 0) return errno;
        whileFilled = status.st_mode & 07777;
        if (const int error = WriteAll(fd.Get(), "new")) return error;
        return CloseFd(fd);
      },
      0600);
  ASSERT_EQ(failure.error, 0);
  EXPECT_EQ(whileFilled, 0600u) << "readable by others before it was even written";
  struct stat after;
  ASSERT_EQ(stat("private", &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadFile("private"), "new");

  // Where no mode is asked for, the file is as open as the umask lets it be.
  ASSERT_EQ(ReplaceRegularFile("open", "bytes", kDefaultNewFileMode).error, 0);
  ASSERT_EQ(stat("open", &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0666u);

  // A folder made for it is the owner's alone too.
  ASSERT_EQ(MakeFoldersFor("mine/file", 0700), 0);
  ASSERT_EQ(stat("mine", &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0700u);
}

TEST_F(RegularFileBytesTest, AFullDiskLeavesTheOldFileByteForByte) {
  MOUNT_TMPFS_OR_SKIP(tmpfs, "mnt", "size=16k");
  const std::string old = "[mqtt]\nurl=mqtt://broker.lab:1883\nuser=lab\npassword=secret\n";
  WriteFile("mnt/mqtt.conf", old);
  ASSERT_TRUE(FillUp("mnt/filler"));

  const ReplaceFailure failure =
      ReplaceRegularFile("mnt/mqtt.conf", "[mqtt]\nurl=mqtt://other.lab:1883\n", 0600);
  EXPECT_NE(failure.step, ReplaceStep::None);
  EXPECT_EQ(failure.error, ENOSPC);
  EXPECT_EQ(ReasonOf(failure.error), "the disk is full");
  EXPECT_EQ(ReadFile("mnt/mqtt.conf"), old);
  EXPECT_EQ(Listing("mnt"), (std::set<std::string>{"filler", "mqtt.conf"}));
}

}  // namespace

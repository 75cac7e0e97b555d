// The window's remembered place (~/.config/templogger/window.conf) when something other than
// the program's own file stands at that name: a symbolic link to a file elsewhere or to a
// device. The window opens at its default place, closing writes nothing through the link, what
// the link leads to stays as it was, and standard error says so once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QFile>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/LoggerFixture.h"
#include "tests/support/WholeFile.h"

namespace {

namespace fs = std::filesystem;

struct LinkCase {
  const char* name;
  const char* target;  // in the test's folder, made by `make`
  std::function<bool(const std::string& path)> make;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

const std::string kSomeoneElses = "someone else's file, not a window's place\n";

class WindowPlaceFile : public LoggerFixture, public testing::WithParamInterface<LinkCase> {
 protected:
  std::string WindowConf() const {
    return QFile::encodeName(config.filePath("templogger/window.conf")).toStdString();
  }
};

TEST_P(WindowPlaceFile, ALinkIsNotFollowedAtStartOrAtClose) {
  const std::string target = dir.File(GetParam().target);
  ASSERT_TRUE(GetParam().make(target));
  fs::create_directories(fs::path(WindowConf()).parent_path());
  fs::create_symlink(target, WindowConf());

  testing::internal::CaptureStderr();
  StartWindow();
  form->move(form->pos() + QPoint(40, 30));
  ASSERT_TRUE(form->close());
  const std::string told = testing::internal::GetCapturedStderr();

  EXPECT_TRUE(fs::is_symlink(WindowConf()));
  EXPECT_EQ(fs::read_symlink(WindowConf()), target);
  struct stat status;
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  if (S_ISCHR(status.st_mode)) {
    EXPECT_EQ(status.st_rdev, makedev(1, 3)) << "the device is still the device";
  } else {
    EXPECT_EQ(ReadFile(target), kSomeoneElses);
  }
  const std::string line = "templogger: " + WindowConf() +
                           " is a symbolic link; it is left alone and the window opens at its "
                           "default place.\n";
  EXPECT_NE(told.find(line), std::string::npos) << told;
  EXPECT_EQ(told.find("window.conf"), told.rfind("window.conf")) << "told once: " << told;
}

INSTANTIATE_TEST_SUITE_P(Links, WindowPlaceFile,
                         testing::Values(LinkCase{"ToAFileElsewhere", "elsewhere.txt",
                                                  [](const std::string& path) {
                                                    WriteFile(path, kSomeoneElses);
                                                    return fs::exists(path);
                                                  }},
                                         // A null device node of our own (tests run as root): a
                                         // fault cannot spoil the system's /dev/null.
                                         LinkCase{"ToADevice", "null",
                                                  [](const std::string& path) {
                                                    return mknod(path.c_str(), S_IFCHR | 0666,
                                                                 makedev(1, 3)) == 0;
                                                  }}),
                         [](const testing::TestParamInfo<LinkCase>& info) {
                           return info.param.name;
                         });

}  // namespace

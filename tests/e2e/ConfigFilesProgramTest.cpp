// The program as a user runs it (`templogger --measure`) with something other than its own
// files in its configuration folder: named pipes, or symbolic links to files elsewhere or to a
// device, at window.conf, options.conf and mqtt.conf. It starts and measures without waiting
// on any of them, says once for each what stands there, and ends leaving each, and what it
// leads to, as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/ChildProgram.h"
#include "tests/support/EventWait.h"
#include "tests/support/LogText.h"
#include "tests/support/MeterSim.h"
#include "tests/support/ScopedConfigHome.h"
#include "tests/support/ScopedPortList.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

using templogger::test::MeterSim;

namespace {

namespace fs = std::filesystem;

// Each configuration file and what the program says it does without it.
struct ConfigName {
  const char* file;
  const char* consequence;
};

const ConfigName kConfigFiles[] = {
    {"window.conf", "it is left alone and the window opens at its default place"},
    {"options.conf", "it is left alone and the alarm options are the defaults"},
    {"mqtt.conf",
     "it is left alone, and readings are published only to a broker named with --mqtt"},
};

struct StandsThere {
  const char* name;
  // Puts it at `path`, the file `name` of the configuration folder, in the test's `folder`.
  std::function<bool(const std::string& path, const std::string& name, const fs::path& folder)>
      make;
  mode_t type;
  const char* what;
};

void PrintTo(const StandsThere& c, std::ostream* os) { *os << c.name; }

std::string Elsewhere(const std::string& name) { return "someone else's " + name + "\n"; }

class ConfigFilesProgram : public testing::TestWithParam<StandsThere> {
 protected:
  std::string At(const std::string& name) const { return config.File("templogger/" + name); }

  TempWorkDir work;
  TempWorkDir config;
  TempWorkDir other;  // where the links lead
  ScopedConfigHome home{config.Path().string()};
  ScopedPortList ports;
};

TEST_P(ConfigFilesProgram, StartsMeasuresAndEndsLeavingThemAlone) {
  fs::create_directories(config.File("templogger"));
  // A null device node of our own (tests run as root): a fault cannot spoil /dev/null.
  ASSERT_EQ(mknod(other.File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  for (const ConfigName& name : kConfigFiles) {
    WriteFile(other.File(name.file), Elsewhere(name.file));
    ASSERT_TRUE(GetParam().make(At(name.file), name.file, other.Path())) << name.file;
  }
  MeterSim meter(METERSIM_PATH, {"--temp", "23.4"});
  ports.Set(meter.linkPath());

  ChildProgram program({TEMPLOGGER_PATH, "--measure", "--workdir", work.Path().string()},
                       ChildProgram::Errors::Read);
  ASSERT_TRUE(program.Started());
  std::string told;
  const bool measured = WaitUntil(
      [&] {
        told += program.ReadAvailable();
        return fs::exists(work.File("qez1.txt")) &&
               !LogRecordLines(ReadFile(work.File("qez1.txt"))).empty();
      },
      30000);
  if (!measured) program.End(SIGKILL);  // held by what it met: ended the hard way
  ASSERT_TRUE(measured) << "no record within 30 s; standard error:\n" << told;
  EXPECT_EQ(program.End(SIGTERM), 0);
  told += program.ReadAvailable();

  for (const ConfigName& name : kConfigFiles) {
    struct stat status;
    ASSERT_EQ(lstat(At(name.file).c_str(), &status), 0) << name.file;
    EXPECT_EQ(status.st_mode & S_IFMT, GetParam().type) << name.file;
    EXPECT_EQ(ReadFile(other.File(name.file)), Elsewhere(name.file));
    const std::string line =
        "templogger: " + At(name.file) + " " + GetParam().what + "; " + name.consequence + ".\n";
    EXPECT_NE(told.find(line), std::string::npos) << line << "not in:\n" << told;
    EXPECT_EQ(told.find(At(name.file)), told.rfind(At(name.file))) << "told once:\n" << told;
  }
  struct stat null;
  ASSERT_EQ(lstat(other.File("null").c_str(), &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode)) << "the device is still a device";
  EXPECT_EQ(
      std::distance(fs::directory_iterator(config.File("templogger")), fs::directory_iterator()), 3)
      << "nothing made beside them";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConfigFilesProgram,
    testing::Values(
        StandsThere{"NamedPipes",
                    [](const std::string& path, const std::string&, const fs::path&) {
                      return mkfifo(path.c_str(), 0600) == 0;
                    },
                    S_IFIFO, "is a named pipe (FIFO)"},
        StandsThere{"LinksToFilesElsewhere",
                    [](const std::string& path, const std::string& name, const fs::path& folder) {
                      return symlink((folder / name).c_str(), path.c_str()) == 0;
                    },
                    S_IFLNK, "is a symbolic link"},
        StandsThere{"LinksToADevice",
                    [](const std::string& path, const std::string&, const fs::path& folder) {
                      return symlink((folder / "null").c_str(), path.c_str()) == 0;
                    },
                    S_IFLNK, "is a symbolic link"}),
    [](const testing::TestParamInfo<StandsThere>& info) { return info.param.name; });

}  // namespace

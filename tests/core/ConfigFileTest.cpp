// The program's configuration files on disk: QSettings' format kept, so that the files users
// have read as before and the keys a save does not set stay; and whatever is not a regular
// file at the name (a symbolic link to a file elsewhere or to a device, a named pipe, a device,
// a folder, a file too large) is refused at once and left as it was, with what it leads to. A
// full disk leaves the old file byte for byte, and a private file is its owner's alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <string>

#include "core/ConfigFile.h"
#include "tests/support/FillUp.h"
#include "tests/support/ScopedConfigHome.h"
#include "tests/support/ScopedTmpfs.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

namespace {

namespace fs = std::filesystem;

// An environment variable set, or taken away, for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* previous = std::getenv(name)) previous_ = previous;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (previous_) {
      setenv(name_, previous_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

mode_t TypeAt(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

mode_t ModeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

// A node for the null device of our own (tests run as root), so that a fault cannot turn the
// system's /dev/null into a file.
bool MakeNullDevice(const std::string& path) {
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// Runs `load` with a deadline: a named pipe that held it is opened for writing, which lets it
// go, and the test fails instead of hanging.
QVariantMap LoadWithin(const ConfigFile& file, ConfigTrouble& trouble) {
  auto loading = std::async(std::launch::async, [&] { return file.Load(trouble); });
  if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the load waits on what stands at " << file.Path();
    const int release = open(file.Path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (release >= 0) close(release);
  }
  return loading.get();
}

class ConfigFileTest : public testing::Test {
 protected:
  std::string Folder() const { return dir.File("config/templogger"); }
  std::string At(const std::string& name) const { return Folder() + "/" + name; }

  TempWorkDir dir;
  ScopedConfigHome home{dir.File("config")};
  // QSettings' working copies go here, and must not outlast a load or a save.
  ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.File("runtime")};
  bool made = fs::create_directories(dir.File("runtime")) && fs::create_directories(Folder());
};

TEST_F(ConfigFileTest, ReadsAndKeepsWhatQSettingsWrote) {
  const QByteArray geometry("\x01\xd9\xd0\xcb\x00\x03\x00\x00 place", 14);
  {
    QSettings written(QFile::decodeName(At("window.conf").c_str()), QSettings::NativeFormat);
    written.setValue("geometry", geometry);
    written.setValue("other/key", "kept");
  }
  const ConfigFile file("window");
  EXPECT_EQ(file.Path(), At("window.conf"));
  ConfigTrouble trouble;
  const QVariantMap values = file.Load(trouble);
  EXPECT_FALSE(trouble) << trouble.Sentence();
  EXPECT_EQ(values.value("geometry").toByteArray(), geometry);
  EXPECT_EQ(values.value("other/key").toString(), "kept");

  const QByteArray moved("elsewhere now");
  const ConfigTrouble saved = file.Save({{"geometry", moved}, {"new/flag", true}});
  EXPECT_FALSE(saved) << saved.Sentence();
  const QSettings read(QFile::decodeName(At("window.conf").c_str()), QSettings::NativeFormat);
  EXPECT_EQ(read.value("geometry").toByteArray(), moved);
  EXPECT_EQ(read.value("other/key").toString(), "kept") << "a key the save did not set stays";
  EXPECT_TRUE(read.value("new/flag").toBool());
  EXPECT_EQ(file.Load(trouble).value("geometry").toByteArray(), moved);

  // No lock file, no temporary file beside it, no copy left in the runtime folder.
  EXPECT_EQ(Listing(Folder()), std::set<std::string>{"window.conf"});
  EXPECT_TRUE(fs::is_empty(dir.File("runtime")));
}

TEST_F(ConfigFileTest, NoFileIsNoTroubleAndTheFirstSaveMakesItsFolder) {
  fs::remove(Folder());
  const ConfigFile file("options");
  ConfigTrouble trouble;
  EXPECT_TRUE(file.Load(trouble).isEmpty());
  EXPECT_FALSE(trouble);
  EXPECT_FALSE(file.Save({{"alarm/sound", true}}));
  EXPECT_TRUE(file.Load(trouble).value("alarm/sound").toBool());
  EXPECT_EQ(ModeOf(dir.File("config/templogger")), 0700u) << "a folder for its owner";
}

TEST_F(ConfigFileTest, UnderTheHomeFolderByDefaultAndNamedFromIt) {
  const ScopedEnv noConfigHome("XDG_CONFIG_HOME", std::nullopt);
  const ScopedEnv homeHere("HOME", dir.Path().string());
  const ConfigFile file("window");
  EXPECT_EQ(file.Path(), dir.File(".config/templogger/window.conf"));
  fs::create_directories(dir.File(".config/templogger"));
  fs::create_symlink(dir.File("elsewhere"), file.Path());
  ConfigTrouble trouble;
  file.Load(trouble);
  EXPECT_EQ(trouble.Sentence(), "~/.config/templogger/window.conf is a symbolic link");
}

// What a test puts at the file's name, beside "elsewhere.conf" (settings of their own) and
// "null" (a device node); what must still stand there afterwards, and how it is named.
struct StandsThere {
  const char* name;
  std::function<bool(const std::string& at, const std::string& beside)> make;
  mode_t type;
  const char* what;
};

void PrintTo(const StandsThere& c, std::ostream* os) { *os << c.name; }

const std::string kElsewhere = "[mqtt]\nurl=mqtt://broker.lab\npassword=secret\n";

class ConfigNotAFile : public ConfigFileTest, public testing::WithParamInterface<StandsThere> {
 protected:
  void SetUp() override {
    WriteFile(dir.File("elsewhere.conf"), kElsewhere);
    ASSERT_TRUE(MakeNullDevice(dir.File("null")));
    ASSERT_TRUE(GetParam().make(file.Path(), dir.Path().string()));
  }
  void ExpectAllAsItWas() {
    EXPECT_EQ(TypeAt(file.Path()), GetParam().type);
    EXPECT_EQ(ReadFile(dir.File("elsewhere.conf")), kElsewhere);
    EXPECT_EQ(TypeAt(dir.File("null")), S_IFCHR) << "the device is still a device";
    EXPECT_EQ(Listing(Folder()), std::set<std::string>{"mqtt.conf"}) << "nothing left beside";
    EXPECT_TRUE(fs::is_empty(dir.File("runtime")));
  }

  const ConfigFile file{"mqtt", 0600};
};

TEST_P(ConfigNotAFile, LoadingGivesNoneAtOnceAndSaysWhatStandsThere) {
  ConfigTrouble trouble;
  const QVariantMap values = LoadWithin(file, trouble);
  EXPECT_TRUE(values.isEmpty()) << "nothing is read through it";
  EXPECT_EQ(trouble.Sentence(), At("mqtt.conf") + " " + GetParam().what);
  ExpectAllAsItWas();
}

TEST_P(ConfigNotAFile, SavingRefusesItAndWritesNothing) {
  const ConfigTrouble trouble = file.Save({{"mqtt/url", "mqtt://other.lab"}});
  EXPECT_EQ(trouble.Sentence(), At("mqtt.conf") + " " + GetParam().what + ", and it is left alone");
  ExpectAllAsItWas();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConfigNotAFile,
    testing::Values(
        StandsThere{"LinkToAFileElsewhere",
                    [](const std::string& at, const std::string& beside) {
                      return symlink((beside + "/elsewhere.conf").c_str(), at.c_str()) == 0;
                    },
                    S_IFLNK, "is a symbolic link"},
        StandsThere{"LinkToADevice",
                    [](const std::string& at, const std::string& beside) {
                      return symlink((beside + "/null").c_str(), at.c_str()) == 0;
                    },
                    S_IFLNK, "is a symbolic link"},
        StandsThere{
            "NamedPipe",
            [](const std::string& at, const std::string&) { return mkfifo(at.c_str(), 0600) == 0; },
            S_IFIFO, "is a named pipe (FIFO)"},
        StandsThere{"Device",
                    [](const std::string& at, const std::string&) { return MakeNullDevice(at); },
                    S_IFCHR, "is a device"},
        StandsThere{
            "Folder",
            [](const std::string& at, const std::string&) { return fs::create_directory(at); },
            S_IFDIR, "is a folder"}),
    [](const testing::TestParamInfo<StandsThere>& info) { return info.param.name; });

TEST_F(ConfigFileTest, AFileLargerThanAnyOfOursIsLeftAlone) {
  const std::string large = "[a]\nb=" + std::string(2 * 1024 * 1024, 'x') + "\n";
  WriteFile(At("window.conf"), large);
  const ConfigFile file("window");
  ConfigTrouble trouble;
  EXPECT_TRUE(file.Load(trouble).isEmpty());
  EXPECT_EQ(trouble.what, "is larger than 1 MiB, more than any settings file holds");
  EXPECT_EQ(file.Save({{"geometry", QByteArray("x")}}).what,
            "is larger than 1 MiB, more than any settings file holds, and it is left as it was");
  EXPECT_EQ(ReadFile(At("window.conf")), large);
}

// The umask taken away, so that only the mode asked for can keep others out.
class NoUmask {
 public:
  NoUmask() : previous_(umask(0)) {}
  ~NoUmask() { umask(previous_); }

 private:
  mode_t previous_;
};

TEST_F(ConfigFileTest, APrivateFileIsMadeTheOwnersAlone) {
  const NoUmask noUmask;
  WriteFile(At("mqtt.conf"), "[mqtt]\nuser=lab\n");
  ASSERT_EQ(chmod(At("mqtt.conf").c_str(), 0644), 0);  // as an older save may have left it
  const ConfigFile file("mqtt", 0600);
  EXPECT_FALSE(file.Save({{"mqtt/password", "secret"}}));
  EXPECT_EQ(ModeOf(At("mqtt.conf")), 0600u);
  ConfigTrouble trouble;
  EXPECT_EQ(file.Load(trouble).value("mqtt/user").toString(), "lab");
  EXPECT_TRUE(fs::is_empty(dir.File("runtime"))) << "no copy of the password is left behind";

  const ConfigFile open("window");
  EXPECT_FALSE(open.Save({{"geometry", QByteArray("x")}}));
  EXPECT_EQ(ModeOf(At("window.conf")), 0666u) << "as open as the umask lets it be";
}

TEST_F(ConfigFileTest, AFullDiskLeavesTheOldFileByteForByte) {
  MOUNT_TMPFS_OR_SKIP(tmpfs, dir.File("mnt"), "size=16k");
  const ScopedConfigHome onTheSmallDisk(dir.File("mnt"));
  const ConfigFile file("mqtt", 0600);
  ASSERT_FALSE(file.Save(
      {{"mqtt/url", "mqtt://broker.lab:1883"}, {"mqtt/user", "lab"}, {"mqtt/password", "secret"}}));
  const std::string old = ReadFile(file.Path());
  ASSERT_NE(old.find("password=secret"), std::string::npos) << old;
  ASSERT_TRUE(FillUp(dir.File("mnt/filler")));

  const ConfigTrouble trouble = file.Save({{"mqtt/url", "mqtt://other.lab:1883"},
                                           {"mqtt/user", "someone"},
                                           {"mqtt/password", "changed"}});
  EXPECT_EQ(trouble.Sentence(), dir.File("mnt/templogger/mqtt.conf") +
                                    " cannot be written (the disk is full), and it is left as "
                                    "it was");
  EXPECT_EQ(ReadFile(file.Path()), old);
  EXPECT_EQ(Listing(dir.File("mnt/templogger")), std::set<std::string>{"mqtt.conf"});
  EXPECT_TRUE(fs::is_empty(dir.File("runtime")));
}

TEST(ConfigTellOnce, EachFileIsToldOnceInARun) {
  testing::internal::CaptureStderr();
  TellOnce({"/told/once/window.conf", "is a symbolic link"}, "the window opens at its default");
  TellOnce({"/told/once/window.conf", "is a symbolic link, and it is left alone"},
           "the window's place is not kept");
  TellOnce({"/told/once/options.conf", "is a named pipe (FIFO)"}, "the defaults apply");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "templogger: /told/once/window.conf is a symbolic link; the window opens at its "
            "default.\n"
            "templogger: /told/once/options.conf is a named pipe (FIFO); the defaults apply.\n");
}

}  // namespace

// templogger --verify as a user or a script runs it: with no display, from a folder holding a
// recording and settings that must stay as they are, with a home of its own that must stay
// empty (no keys made, no settings kept). The check's message is on standard output and its
// outcome in the exit status; what keeps a log from being checked (a name that leads nowhere,
// a key file that cannot be read or holds no key) is said on standard error, with the status 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "seal/SealVerifier.h"
#include "seal/VerificationKey.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

namespace {

namespace fs = std::filesystem;

// Every entry under `folder` with its bytes: what a check must leave as it was.
std::map<std::string, std::string> EntriesAndBytes(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    entries[entry.path().lexically_relative(folder).string()] =
        entry.is_regular_file() ? ReadFile(entry.path()) : std::string("(not a file)");
  }
  return entries;
}

struct CheckRun {
  int status;
  std::string out;
  std::string err;
};

// The program run in `folder` with `arguments`, without a display or a platform to draw on,
// its home and configuration in `home`.
CheckRun RunChecked(const fs::path& folder, const fs::path& home,
                    const std::vector<std::string>& arguments) {
  const std::string errFile = (home.parent_path() / "stderr.txt").string();
  std::vector<std::string> command = {"env",
                                      "-C",
                                      folder.string(),
                                      "-u",
                                      "DISPLAY",
                                      "-u",
                                      "WAYLAND_DISPLAY",
                                      "-u",
                                      "QT_QPA_PLATFORM",
                                      "HOME=" + home.string(),
                                      "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                      "XDG_DATA_HOME=" + (home / ".local/share").string(),
                                      "sh",
                                      "-c",
                                      "exec \"$@\" 2>\"$0\"",
                                      errFile,
                                      TEMPLOGGER_PATH};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ChildProgram program(command);
  EXPECT_TRUE(program.Started());
  // A check's few lines fit in the pipe: read whole once it has ended.
  const int status = program.Wait();
  CheckRun run{status, program.ReadAvailable(), ReadFile(errFile)};
  fs::remove(errFile);
  return run;
}

const std::string kLog = "qez1-2026-12-12_14-05-09.txt";

class VerifyProgram : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(work);
    fs::create_directory(home);
    // A recording of this folder, its settings, and a saved log with its events: a window's
    // start would empty the first.
    WriteFile(work / "qez1.txt",
              "VELMO - Temperature saving:  12/13/26\r\n\r\n1\t09:00:00\t+0021.5\r\n");
    WriteFile(work / "config.kav", "1\r\n20\r\n25\r\n");
    WriteFile(work / kLog,
              "VELMO - Temperature saving:  12/12/26\r\n\r\n1\t14:05:08\t+0023.1\r\n"
              "2\t14:05:09\t+0023.4\r\n");
    WriteFile(work / "qez1-2026-12-12_14-05-09.events.txt", "");
    fs::create_directory(work / "a-folder");
    fs::create_directory(keys);
  }

  TempWorkDir dir;
  const fs::path work = dir.Path() / "work";
  const fs::path home = dir.Path() / "home";
  const fs::path keys = dir.Path() / "keys";
};

TEST_F(VerifyProgram, SaysWhatItFoundAndChangesNothing) {
  WriteFile(keys / "no-key.txt", "# a key file\nnot a key\n");
  VerificationKey someKey;
  someKey.bytes.fill(0x5a);
  ASSERT_EQ(WriteKeyFile((keys / "key.txt").string(), someKey), "");
  std::string noKeyError;
  ASSERT_FALSE(ReadKeyFile((keys / "no-key.txt").string(), noKeyError));
  std::string missingKeyError;
  ASSERT_FALSE(ReadKeyFile((keys / "missing.txt").string(), missingKeyError));

  // What the check says of the unsealed log, read in the program's folder as it reads it.
  fs::current_path(work);
  const SealCheck unsealed = VerifySeal(kLog, std::nullopt);
  const SealCheck unsealedWithKey = VerifySeal(kLog, someKey);
  fs::current_path(dir.Path());
  ASSERT_EQ(unsealed.outcome, SealCheck::Outcome::NoSeal);
  ASSERT_FALSE(unsealed.message.empty());

  const struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"--verify", kLog}, 2, unsealed.message + "\n", ""},
      {{"--verify", kLog, "--key", (keys / "key.txt").string()},
       2,
       unsealedWithKey.message + "\n",
       ""},
      {{"--verify", "missing.txt"},
       2,
       "",
       "templogger: cannot check the log 'missing.txt': No such file or directory\n"},
      {{"--verify", "a-folder"},
       2,
       "",
       "templogger: cannot check the log 'a-folder': it is a folder, not a log\n"},
      {{"--verify", "/dev/null"},
       2,
       "",
       "templogger: cannot check the log '/dev/null': it is not a regular file\n"},
      {{"--verify", kLog, "--key", (keys / "no-key.txt").string()},
       2,
       "",
       "templogger: " + noKeyError + "\n"},
      {{"--verify", kLog, "--key", (keys / "missing.txt").string()},
       2,
       "",
       "templogger: " + missingKeyError + "\n"},
  };
  const auto before = EntriesAndBytes(work);
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    const CheckRun run = RunChecked(work, home, c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(EntriesAndBytes(work), before) << "the check changed its folder";
    EXPECT_TRUE(fs::is_empty(home)) << "the check kept something in its home";
  }
}

}  // namespace

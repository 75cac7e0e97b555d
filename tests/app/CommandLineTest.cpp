// The program's own options as they are read before the toolkit starts: --verify and --key,
// each with its value in the next argument or after '=', refused when a value is missing, when
// --key comes without --verify, or beside what only a recording takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

// Runs ReadCommandLine on made-up arguments and checks the outcome it returns and the exact text
// it prints. ReadArguments builds the argument array, catches both output streams in memory and
// hands everything back in a Read; the table's loop compares each row with it. Accepted arguments
// leave the exit status empty, refused ones set it.
struct Read {
  CommandLine line;
  std::string out;
  std::string err;
};

// Takes the arguments by value because argv points into the strings' own buffers. The program's
// name goes in before any pointer is taken, since inserting it later could move the strings and
// leave the pointers dangling.
Read ReadArguments(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "templogger");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  // Ends the array with a null as main's argv does; the count passed on comes from arguments, so
  // it leaves the null out.
  argv.push_back(nullptr);
  char* outText = nullptr;
  char* errText = nullptr;
  std::size_t outSize = 0;
  std::size_t errSize = 0;
  std::FILE* out = open_memstream(&outText, &outSize);
  std::FILE* err = open_memstream(&errText, &errSize);
  Read read{ReadCommandLine(static_cast<int>(arguments.size()), argv.data(), out, err), {}, {}};
  // open_memstream brings the text and size up to date only at a flush or close, so both streams
  // are closed before the buffers are read. The buffers outlive the close and are the caller's to
  // free.
  std::fclose(out);
  std::fclose(err);
  read.out.assign(outText, outSize);
  read.err.assign(errText, errSize);
  std::free(outText);
  std::free(errText);
  return read;
}

const std::string kHint = "; try 'templogger --help'\n";

TEST(CommandLine, VerifyAndKey) {
  constexpr std::nullopt_t none = std::nullopt;
  // For a refused row the exit status and the printed text count; verify and keyFile are compared
  // only where exitStatus is none.
  const struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> verify;
    std::optional<std::string> keyFile;
    std::optional<int> exitStatus;
    std::string err;
  } cases[] = {
      {{"--verify", "qez1.txt"}, "qez1.txt", none, none, ""},
      {{"--verify=old/qez1.txt"}, "old/qez1.txt", none, none, ""},
      {{"--verify", "qez1.txt", "--key", "key.txt"}, "qez1.txt", "key.txt", none, ""},
      {{"--key=key.txt", "--verify", "qez1.txt"}, "qez1.txt", "key.txt", none, ""},
      // The toolkit's options are let be: the toolkit is not started for a check.
      {{"-platform", "offscreen", "--verify", "qez1.txt"}, "qez1.txt", none, none, ""},
      {{"--verify"}, none, none, 2, "templogger: option '--verify' needs a log to check" + kHint},
      {{"--verify="}, none, none, 2, "templogger: option '--verify' needs a log to check" + kHint},
      // The log forgotten: "--key" is no log's name.
      {{"--verify", "--key", "key.txt"},
       none,
       none,
       2,
       "templogger: option '--verify' needs a log to check" + kHint},
      {{"--verify", "qez1.txt", "--key"},
       "qez1.txt",
       none,
       2,
       "templogger: option '--key' needs a key file" + kHint},
      {{"--key", "key.txt"},
       none,
       "key.txt",
       2,
       "templogger: option '--key' is for checking a log's seal: give --verify LOG --key FILE" +
           kHint},
      {{"--verify", "qez1.txt", "--measure"},
       "qez1.txt",
       none,
       2,
       "templogger: option '--verify' checks a log and ends: it cannot be given with --measure" +
           kHint},
      {{"--connect", "--verify", "qez1.txt"},
       "qez1.txt",
       none,
       2,
       "templogger: option '--verify' checks a log and ends: it cannot be given with --connect" +
           kHint},
      {{"--verify", "qez1.txt", "--workdir", "/tmp"},
       "qez1.txt",
       none,
       2,
       "templogger: option '--verify' checks a log and ends: it cannot be given with --workdir "
       "(give the log's path instead)" +
           kHint},
      {{"--verify", "qez1.txt", "--mqtt", "mqtt://broker.lab"},
       "qez1.txt",
       none,
       2,
       "templogger: option '--verify' checks a log and ends: it cannot be given with --mqtt" +
           kHint},
      {{"--verify", "qez1.txt", "other.txt"},
       "qez1.txt",
       none,
       2,
       "templogger: option '--verify' checks a log and ends: it cannot be given with a log to "
       "open" +
           kHint},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    // Names the row's arguments in any failure below, since all rows share these checks.
    SCOPED_TRACE(shown);
    const Read read = ReadArguments(c.arguments);
    // An empty status equals only another empty one, so a row that expects none also fails on a
    // status of 0.
    EXPECT_EQ(read.line.exitStatus, c.exitStatus);
    EXPECT_EQ(read.err, c.err);
    EXPECT_EQ(read.out, "");
    if (!c.exitStatus) {
      EXPECT_EQ(read.line.verify, c.verify);
      EXPECT_EQ(read.line.keyFile, c.keyFile);
    }
  }
}

}  // namespace

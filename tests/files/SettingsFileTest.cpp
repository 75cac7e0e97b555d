// The settings file against real files: the exact bytes saved, reading back with the line of
// each value, files that are short, shifted, long or odd, and saves that fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/SettingsFile.h"
#include "tests/files/ExpectedFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirTest.h"
#include "tests/support/WholeFile.h"

namespace {

namespace fs = std::filesystem;

// Runs saves and loads of config.kav on disk and compares whole results, so a difference shows at
// once. Load tests take DesignLines, change one element, write it through Load and compare the
// fields or the single line of text that Describe makes of them. Save tests compare the file's
// bytes, and failure tests also compare the SettingsError message and the folder's listing, where
// a leftover temporary file would show. Paths are relative and listings are compared exactly, so
// each test must start in an empty working directory. Cases that need a file-size limit or fewer
// rights run the save in a child process.
const std::string kHeaderLine = "VELMO - Temperature logger. Configuration file";

// The lines joined, each ending in CR LF.
std::string Lines(const std::vector<std::string>& lines) {
  // The last line gets its CR LF too, so a test that wants an unfinished last line appends it to
  // the result, as in Lines({...}) + "-5".
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The ten lines of a file with the design values, for tests to change one of them.
std::vector<std::string> DesignLines() {
  return {kHeaderLine, "25", "22", "0", "auto", "blank", "255", "100", "0", "0"};
}

// The three switches are not set here and keep the defaults of WindowSettings; saved and read back
// they must come out off, as kDesignLoaded says.
WindowSettings DesignValues() {
  WindowSettings s;
  s.highThreshold = "25";
  s.lowThreshold = "22";
  s.colour = 255;  // red
  s.windowLength = "100";
  s.intervalMinutes = "0";
  s.intervalSeconds = "0";
  return s;
}

// For content that must load. It overwrites config.kav, so a test can call it several times in a
// row.
LoadedSettings Load(const std::string& content) {
  WriteFile(kSettingsFileName, content);
  const std::optional<LoadedSettings> loaded = ReadSettingsFile(kSettingsFileName);
  // An EXPECT, since ASSERT macros return without a value and cannot stand in a function that
  // returns one. The test therefore goes on after a failure, and value_or keeps it from reading an
  // empty optional.
  EXPECT_TRUE(loaded.has_value());
  return loaded.value_or(LoadedSettings{});
}

// Every field as "text@line" (with the meaning of the boolean and colour fields), so that a
// whole loaded file compares in one expectation and a difference shows which field it is.
std::string Describe(const LoadedSettings& l) {
  auto text = [](const SettingsField<std::string>& f) {
    return "'" + f.text + "'@" + std::to_string(f.line);
  };
  auto tick = [](const SettingsField<bool>& f) {
    return std::string(f.value ? "on" : "off") + "('" + f.text + "')@" + std::to_string(f.line);
  };
  // A colour that could not be read prints as "bad", which keeps it apart from 0, the colour given
  // when the file ends before one is found.
  const std::string colour = l.colour.value ? std::to_string(*l.colour.value) : "bad";
  return "high " + text(l.highThreshold) + ", low " + text(l.lowThreshold) + ", alarm " +
         tick(l.alarmOn) + ", floating " + tick(l.floating) + ", draw " + tick(l.draw) +
         ", colour " + colour + "('" + l.colour.text + "')@" + std::to_string(l.colour.line) +
         ", length " + text(l.windowLength) + ", minutes " + text(l.intervalMinutes) +
         ", seconds " + text(l.intervalSeconds);
}

const std::string kDesignLoaded =
    "high '25'@2, low '22'@3, alarm off('0')@4, floating off('auto')@5, draw off('blank')@6, "
    "colour 255('255')@7, length '100'@8, minutes '0'@9, seconds '0'@10";

// Plain tests use this fixture directly. TEST_P needs a class that also carries a parameter, so
// each table of cases below derives its own suite from this one.
class SettingsFileTest : public TempDirTest {};

// ---- Saving ----

TEST_F(SettingsFileTest, DesignValuesAreSavedAsTenCrLfLines) {
  WriteSettingsFile(kSettingsFileName, DesignValues());
  // Compared with the expected file's bytes and not with Lines(DesignLines()), so the result does
  // not lean on the helpers above.
  EXPECT_EQ(ReadFile(kSettingsFileName), Expected("settings_default.kav"));
  EXPECT_EQ(Listing("."), std::set<std::string>{kSettingsFileName});
}

TEST_F(SettingsFileTest, TickedBoxesSystemColourAndTextsAsTheyStand) {
  WindowSettings s;
  s.highThreshold = "abc";
  s.lowThreshold = "";
  s.alarmOn = s.floating = s.draw = true;
  // This is -16777216 + 8, or FF000008 in hex. It is saved as a signed decimal number, minus sign
  // included.
  s.colour = -16777208;  // a system colour: high byte FF
  // Longer than the 32 characters that reading keeps: saving does not cut a text, reading does.
  s.windowLength = std::string(40, '7');
  s.intervalMinutes = " 5";
  // Neither byte is valid UTF-8 here; both must reach the file unchanged, with no conversion on
  // the way.
  s.intervalSeconds = "\xB0\xFF";
  // The name is already taken, so the save has to replace a file, and none of its bytes may
  // remain.
  WriteFile(kSettingsFileName, "an older and much longer file than the one that replaces it\r\n");
  WriteSettingsFile(kSettingsFileName, s);
  EXPECT_EQ(ReadFile(kSettingsFileName),
            Lines({kHeaderLine, "abc", "", "1", "plynacy", "kresl", "-16777208",
                   std::string(40, '7'), " 5", "\xB0\xFF"}));
}

TEST_F(SettingsFileTest, RoundTripCutsTextsTo32Characters) {
  WindowSettings s;
  // The longest text that survives whole; the 33 characters of the next field lose their last one
  // when read.
  s.highThreshold = std::string(32, 'h');
  s.lowThreshold = std::string(33, 'l');
  s.alarmOn = true;
  s.floating = false;
  s.draw = true;
  s.colour = -16777208;
  // A byte above 7F has to survive both directions, not just the save.
  s.windowLength = "100\xB5";
  s.intervalMinutes = "";
  s.intervalSeconds = std::string(200, 's');
  WriteSettingsFile(kSettingsFileName, s);

  const std::optional<LoadedSettings> l = ReadSettingsFile(kSettingsFileName);
  ASSERT_TRUE(l);
  EXPECT_EQ(Describe(*l), "high '" + std::string(32, 'h') + "'@2, low '" + std::string(32, 'l') +
                              "'@3, alarm on('1')@4, floating off('auto')@5, draw on('kresl')@6, "
                              "colour -16777208('-16777208')@7, length '100\xB5'@8, minutes ''@9, "
                              "seconds '" +
                              std::string(32, 's') + "'@10");

  // Saves again over the first, longer file. The load must show the new values alone, with no
  // switch or text carried over from before.
  WriteSettingsFile(kSettingsFileName, DesignValues());
  EXPECT_EQ(Describe(*ReadSettingsFile(kSettingsFileName)), kDesignLoaded);
}

// ---- Loading ----

TEST_F(SettingsFileTest, MissingFileIsNoError) {
  // No file gives an empty optional, not a SettingsError. An empty file is different: it loads,
  // with empty fields.
  EXPECT_FALSE(ReadSettingsFile(kSettingsFileName).has_value());
}

// The outcome of loading, as one comparable line.
std::string LoadOutcome(const std::string& path) {
  // Folds the three possible results, settings, no file and a refusal, into one string, so that a
  // table can state any of them as its expected text. Only SettingsError is caught; another
  // exception fails the test.
  try {
    const std::optional<LoadedSettings> loaded = ReadSettingsFile(path);
    return loaded ? "loaded " + Describe(*loaded) : std::string("no file");
  } catch (const SettingsError& e) {
    return e.what();
  }
}

// What stands at the name decides before anything is read: a named pipe would hold the
// start-up until some program wrote to it, and /dev/zero would never end.
struct NotAFileCase {
  const char* name;
  // Called in the test body and not when the table is built, since it has to act in the working
  // directory of the running test. False means that the object could not be created.
  std::function<bool()> make;  // puts it at config.kav
  std::string outcome;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace. Without it
// a failing case would be printed as raw bytes of the struct.
void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }

class SettingsNotAFile : public SettingsFileTest,
                         public testing::WithParamInterface<NotAFileCase> {};

TEST_P(SettingsNotAFile, IsRefusedNamingWhatItIs) {
  // Stops here if the object could not be made, so that a setup problem is not mistaken for a
  // wrong outcome.
  ASSERT_TRUE(GetParam().make());
  // A reader that opened the named pipe and waited would show up as a test that hangs, not as a
  // mismatch.
  EXPECT_EQ(LoadOutcome(kSettingsFileName), GetParam().outcome);
}

// Loading judges what a link leads to: a link to a pipe is reported as a pipe, and a link to a
// file loads. Saving is stricter and refuses the link itself, as the SettingsNotReplaced cases
// show.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SettingsNotAFile,
    testing::Values(
        NotAFileCase{"Folder", [] { return fs::create_directory(kSettingsFileName); },
                     "Cannot read the settings from config.kav: it is a folder, not a file."},
        NotAFileCase{"NamedPipe", [] { return mkfifo(kSettingsFileName, 0600) == 0; },
                     "Cannot read the settings from config.kav: it is a named pipe (FIFO), not "
                     "a file."},
        NotAFileCase{"LinkToDevZero", [] { return symlink("/dev/zero", kSettingsFileName) == 0; },
                     "Cannot read the settings from config.kav: it is a device, not a file."},
        NotAFileCase{
            "LinkToAPipe",
            [] { return mkfifo("pipe", 0600) == 0 && symlink("pipe", kSettingsFileName) == 0; },
            "Cannot read the settings from config.kav: it is a named pipe (FIFO), not "
            "a file."},
        // A link to nothing is no settings file, as no file is.
        NotAFileCase{"DanglingLink", [] { return symlink("gone.kav", kSettingsFileName) == 0; },
                     "no file"},
        NotAFileCase{"LinkToAFile",
                     [] {
                       WriteFile("real.kav", Lines(DesignLines()));
                       return symlink("real.kav", kSettingsFileName) == 0;
                     },
                     "loaded " + kDesignLoaded}),
    [](const testing::TestParamInfo<NotAFileCase>& info) { return info.param.name; });

// Ten short lines are a few hundred bytes: a file past 1 MiB is refused, as it is without
// being read when it says so itself, however large.
TEST_F(SettingsFileTest, FileOfMoreThanOneMebibyteIsRefused) {
  const std::string tooLarge =
      "Cannot read the settings from config.kav: it is far too large to be a settings file "
      "(more than 1 MiB).";
  const std::string lines = Lines(DesignLines());
  const std::size_t kMost = 1024 * 1024;
  // Fills the file to exactly 1,048,576 bytes. The padding forms an eleventh line without an end,
  // which is ignored, so the ten values still load.
  WriteFile(kSettingsFileName, lines + std::string(kMost - lines.size(), 'x'));
  EXPECT_EQ(LoadOutcome(kSettingsFileName), "loaded " + kDesignLoaded);

  // One byte more, 1,048,577, is the smallest size refused.
  WriteFile(kSettingsFileName, lines + std::string(kMost - lines.size() + 1, 'x'));
  EXPECT_EQ(LoadOutcome(kSettingsFileName), tooLarge);

  WriteFile(kSettingsFileName, lines);
  // Extends the file to 4 GiB, or 4,294,967,296 bytes, with a hole. The off_t matters: 4 << 30
  // does not fit in an int. A size cut to 32 bits would come out as 0 and look like an empty file.
  ASSERT_EQ(truncate(kSettingsFileName, off_t{4} << 30), 0);  // sparse: no time to write
  EXPECT_EQ(LoadOutcome(kSettingsFileName), tooLarge);
}

// A descriptor whose size says nothing, such as a pipe that a program keeps filling, is
// refused once more than 1 MiB has come through it.
TEST_F(SettingsFileTest, ReadingStopsAfterOneMebibyteWhateverTheSizeSaid) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // One line without an end: 1 MiB and one pipe's worth more, which the pipe holds once the
  // reader has stopped, so the writer always finishes.
  const std::string bytes(1024 * 1024 + 60 * 1024, 'x');
  // The writer needs its own thread. A pipe holds far less than 1 MiB, so writing it all before
  // reading starts would block for good.
  std::thread writer([&] {
    std::size_t done = 0;
    while (done < bytes.size()) {
      // A write to a pipe may take fewer bytes than offered, so the loop continues from what was
      // really taken.
      const ssize_t n = write(fds[1], bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    // Closing the write end lets a reader that did not stop at the limit see the end of the data,
    // so the test fails instead of hanging.
    close(fds[1]);
  });
  std::string outcome = "no error";
  try {
    // This overload takes an open descriptor; the second argument is the name its messages use.
    ReadSettingsFile(fds[0], "piped.kav");
  } catch (const SettingsError& e) {
    outcome = e.what();
  }
  // The join must come before the read end is closed. Writing to a pipe without a reader raises
  // SIGPIPE, which would end the whole test program.
  writer.join();
  close(fds[0]);
  EXPECT_EQ(outcome,
            "Cannot read the settings from piped.kav: it is far too large to be a settings file "
            "(more than 1 MiB).");
}

TEST_F(SettingsFileTest, FromADescriptorReadsFromWhereItStandsAndLeavesItOpen) {
  WriteFile("other.kav", "skipped\r\n" + Lines(DesignLines()));
  const int fd = open("other.kav", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // "skipped" and its CR LF are 7 + 2 = 9 bytes, so the descriptor now stands at the start of the
  // header line.
  ASSERT_EQ(lseek(fd, 9, SEEK_SET), 9);
  EXPECT_EQ(Describe(ReadSettingsFile(fd, "other.kav")), kDesignLoaded);
  // F_GETFD fails on a closed descriptor, so this shows that the caller still owns it and has to
  // close it.
  EXPECT_NE(fcntl(fd, F_GETFD), -1);
  close(fd);

  // A read that fails names the file it was given.
  fs::create_directory("folder");
  // Opening a folder read-only succeeds, so the refusal has to come from the reader and not from
  // open.
  const int dir = open("folder", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(dir, 0);
  try {
    // There is no named.kav on disk; the name serves the message alone.
    ReadSettingsFile(dir, "named.kav");
    // Reached only when nothing was thrown. Without it a missing error would pass unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_STREQ(e.what(), "Cannot read the settings from named.kav: it is a folder, not a file.");
  }
  close(dir);
}

struct SwitchCase {
  int line;  // 4, 5 or 6
  const char* text;
  bool ticked;
  const char* kept;  // the text the field keeps
};

// The text is turned into a std::string so that it prints in quotes. A plain char pointer would
// print with its address, which can change from run to run.
void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << "line " << c.line << " " << testing::PrintToString(std::string(c.text));
}

class SettingsSwitch : public SettingsFileTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(SettingsSwitch, TicksOnlyForTheExactWord) {
  const SwitchCase& c = GetParam();
  std::vector<std::string> lines = DesignLines();
  lines[static_cast<std::size_t>(c.line - 1)] = c.text;
  const LoadedSettings l = Load(Lines(lines));
  // Any line other than 4 or 5 selects draw, so the table may hold only 4, 5 and 6.
  const SettingsField<bool>& field = c.line == 4 ? l.alarmOn : c.line == 5 ? l.floating : l.draw;
  EXPECT_EQ(field.value, c.ticked);
  EXPECT_EQ(field.text, c.kept);
  EXPECT_EQ(field.line, c.line);
  // The other fields are where they belong.
  EXPECT_EQ(l.colour.value, 255);
  // Holds for the empty texts as well: an empty switch line still uses up its line, while an empty
  // colour line is passed over.
  EXPECT_EQ(l.intervalSeconds.line, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, SettingsSwitch,
    testing::Values(
        SwitchCase{4, "1", true, "1"}, SwitchCase{4, "10", true, "1"},
        SwitchCase{4, "1 and more", true, "1"}, SwitchCase{4, " 1", false, " "},
        SwitchCase{4, "0", false, "0"}, SwitchCase{4, "", false, ""},
        SwitchCase{4, "yes", false, "y"}, SwitchCase{5, "plynacy", true, "plynacy"},
        SwitchCase{5, "Plynacy", false, "Plynacy"}, SwitchCase{5, "plynacy ", false, "plynacy "},
        SwitchCase{5, " plynacy", false, " plynacy"}, SwitchCase{5, "auto", false, "auto"},
        SwitchCase{5, "", false, ""}, SwitchCase{6, "kresl", true, "kresl"},
        SwitchCase{6, "Kresl", false, "Kresl"}, SwitchCase{6, "kresl ", false, "kresl "},
        SwitchCase{6, "kreslkresl", false, "kreslkresl"}, SwitchCase{6, "blank", false, "blank"}));

struct ColourCase {
  const char* name;
  std::string line7;
  // Empty when the token is not a colour; the text then tells what was found in its place.
  std::optional<int32_t> value;
  std::string text;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class SettingsColour : public SettingsFileTest, public testing::WithParamInterface<ColourCase> {};

TEST_P(SettingsColour, ReadAsADecimalToken) {
  const ColourCase& c = GetParam();
  std::vector<std::string> lines = DesignLines();
  lines[6] = c.line7;
  const LoadedSettings l = Load(Lines(lines));
  EXPECT_EQ(l.colour.value, c.value);
  EXPECT_EQ(l.colour.text, c.text);
  EXPECT_EQ(l.colour.line, 7);
  // A bad colour does not disturb the lines after it.
  EXPECT_EQ(l.windowLength.text, "100");
  EXPECT_EQ(l.windowLength.line, 8);
  EXPECT_EQ(l.intervalSeconds.text, "0");
  EXPECT_EQ(l.intervalSeconds.line, 10);
}

// Blanks before the token are skipped, and a blank or a control character ends it. What is left
// must be a number as a whole and fit 32 signed bits: 2147483647 does, 2147483648 does not, and
// "255abc" is bad despite its digits. The literal with \x01 is split in two because a hex escape
// would otherwise take in the digits 99.
INSTANTIATE_TEST_SUITE_P(
    Tokens, SettingsColour,
    testing::Values(ColourCase{"Red", "255", 255, "255"},
                    ColourCase{"SystemColour", "-16777208", -16777208, "-16777208"},
                    ColourCase{"PlusSign", "+12", 12, "+12"},
                    ColourCase{"BlanksAround", " \t 42 \t", 42, "42"},
                    ColourCase{"RestOfLineSkipped", "42 is the colour", 42, "42"},
                    ColourCase{"Lowest", "-2147483648", INT32_MIN, "-2147483648"},
                    ColourCase{"Highest", "2147483647", INT32_MAX, "2147483647"},
                    ColourCase{"TooHigh", "2147483648", std::nullopt, "2147483648"},
                    ColourCase{"Letters", "abc", std::nullopt, "abc"},
                    ColourCase{"DigitsThenLetters", "255abc def", std::nullopt, "255abc"},
                    ColourCase{"SignAlone", "-", std::nullopt, "-"},
                    ColourCase{"EndsAtAControlCharacter",
                               std::string("77\x01"
                                           "99"),
                               77, "77"},
                    // Past 64 characters a token is bad and reported by its start, even all zeros.
                    ColourCase{"LongTokenIsBadAndCut", std::string(100'000, '1'), std::nullopt,
                               std::string(64, '1')},
                    ColourCase{"LongTokenOfZeros", std::string(68, '0') + "42", std::nullopt,
                               std::string(64, '0')}),
    [](const testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

TEST_F(SettingsFileTest, EmptyLine7ShiftsTheLaterFields) {
  const LoadedSettings one =
      Load(Lines({kHeaderLine, "25", "22", "1", "plynacy", "kresl", "", "255", "100", "2", "30"}));
  EXPECT_EQ(Describe(one),
            "high '25'@2, low '22'@3, alarm on('1')@4, floating on('plynacy')@5, "
            "draw on('kresl')@6, colour 255('255')@8, length '100'@9, minutes '2'@10, "
            "seconds '30'@11");

  // Blank lines and blanks before the token, text after it.
  const LoadedSettings three = Load(Lines({kHeaderLine, "25", "22", "0", "auto", "blank", "", "  ",
                                           "\t", " -16777208 red", "100", "2", "30", "x"}));
  EXPECT_EQ(Describe(three),
            "high '25'@2, low '22'@3, alarm off('0')@4, floating off('auto')@5, "
            "draw off('blank')@6, colour -16777208('-16777208')@10, length '100'@11, "
            "minutes '2'@12, seconds '30'@13");
}

TEST_F(SettingsFileTest, BadColourIsReportedWithItsLineAndTheRestIsRead) {
  std::vector<std::string> lines = DesignLines();
  lines[6] = "abc";
  EXPECT_EQ(Describe(Load(Lines(lines))),
            "high '25'@2, low '22'@3, alarm off('0')@4, floating off('auto')@5, "
            "draw off('blank')@6, colour bad('abc')@7, length '100'@8, minutes '0'@9, "
            "seconds '0'@10");
}

TEST_F(SettingsFileTest, LinesAfterTheTenthAreIgnored) {
  std::vector<std::string> lines = DesignLines();
  for (int i = 0; i < 5; ++i) lines.push_back("junk " + std::to_string(i));
  EXPECT_EQ(Describe(Load(Lines(lines))), kDesignLoaded);
}

struct ShortFileCase {
  const char* name;
  std::string content;
  // The expected text of Describe, which includes the line numbers of fields the file does not
  // reach.
  const char* loaded;
};

void PrintTo(const ShortFileCase& c, std::ostream* os) { *os << c.name; }

class SettingsShortFile : public SettingsFileTest,
                          public testing::WithParamInterface<ShortFileCase> {};

// Lines past the end read as empty, on the lines they would have been; the colour as black.
TEST_P(SettingsShortFile, ReadsAsIfEmptyLinesFollowed) {
  // Load also checks that there is a result, so even a file without a single byte counts as a
  // settings file.
  EXPECT_EQ(Describe(Load(GetParam().content)), GetParam().loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsShortFile,
    testing::Values(
        ShortFileCase{"ThreeLines", Lines({kHeaderLine, "25", "22"}),
                      "high '25'@2, low '22'@3, alarm off('')@4, floating off('')@5, "
                      "draw off('')@6, colour 0('')@7, length ''@8, minutes ''@9, seconds ''@10"},
        ShortFileCase{"LastLineWithoutEnd", kHeaderLine + "\r\n25",
                      "high '25'@2, low ''@3, alarm off('')@4, floating off('')@5, "
                      "draw off('')@6, colour 0('')@7, length ''@8, minutes ''@9, seconds ''@10"},
        ShortFileCase{"EndsInTheBlankLinesBeforeTheColour",
                      Lines({kHeaderLine, "25", "22", "1", "plynacy", "kresl", "", ""}),
                      "high '25'@2, low '22'@3, alarm on('1')@4, floating on('plynacy')@5, "
                      "draw on('kresl')@6, colour 0('')@9, length ''@10, minutes ''@11, "
                      "seconds ''@12"},
        ShortFileCase{"ColourWithoutLineEnd",
                      Lines({kHeaderLine, "25", "22", "1", "plynacy", "kresl"}) + "-5",
                      "high '25'@2, low '22'@3, alarm on('1')@4, floating on('plynacy')@5, "
                      "draw on('kresl')@6, colour -5('-5')@7, length ''@8, minutes ''@9, "
                      "seconds ''@10"},
        ShortFileCase{"Empty", "",
                      "high ''@2, low ''@3, alarm off('')@4, floating off('')@5, "
                      "draw off('')@6, colour 0('')@7, length ''@8, minutes ''@9, seconds ''@10"}),
    [](const testing::TestParamInfo<ShortFileCase>& info) { return info.param.name; });

TEST_F(SettingsFileTest, LineEnds) {
  // LF alone ends a line as well.
  std::string lfOnly;
  for (const std::string& line : DesignLines()) lfOnly += line + "\n";
  EXPECT_EQ(Describe(Load(lfOnly)), kDesignLoaded);

  // Only a CR right before the LF is taken off; 32 characters and a CR LF make 32 characters.
  std::vector<std::string> lines = DesignLines();
  lines[1] = "2\r5";
  // On disk this line ends in CR CR LF; one CR is dropped with the LF and the other stays in the
  // text.
  lines[2] = "22\r";
  lines[7] = std::string(32, 'w');
  const LoadedSettings l = Load(Lines(lines));
  EXPECT_EQ(l.highThreshold.text, "2\r5");
  EXPECT_EQ(l.lowThreshold.text, "22\r");
  EXPECT_EQ(l.windowLength.text, std::string(32, 'w'));
}

TEST_F(SettingsFileTest, LongLinesAndBinaryContent) {
  std::string binary;
  for (int i = 0; i < 256; ++i) {
    // LF is left out because it would split the line and shift the fields after it. The other 255
    // byte values go in, NUL first, so the text cannot be handled as a C string.
    if (i != '\n') binary += static_cast<char>(i);
  }
  std::vector<std::string> lines = DesignLines();
  lines[0] = std::string(300'000, 'x');  // longer than any buffer the reader has
  lines[1] = std::string(100'000, 'h');
  lines[2] = binary;
  lines[4] = "plynacy" + std::string(100'000, ' ');
  const LoadedSettings l = Load(Lines(lines));
  EXPECT_EQ(l.highThreshold.text, std::string(32, 'h'));
  // The 32 bytes kept are the values 0 to 9 and 11 to 32: 10 + 22.
  EXPECT_EQ(l.lowThreshold.text, binary.substr(0, 32));
  EXPECT_FALSE(l.floating.value);
  // 7 letters and 25 blanks make the 32 characters kept. The trailing blanks are part of the
  // comparison, so the switch stays off.
  EXPECT_EQ(l.floating.text, "plynacy" + std::string(25, ' '));
  EXPECT_EQ(l.colour.value, 255);
  EXPECT_EQ(l.intervalSeconds.text, "0");
  EXPECT_EQ(l.intervalSeconds.line, 10);

  // Whatever the bytes, reading ends without trouble.
  std::string noise;
  // A fixed start gives the same noise in each run, so a failure can be repeated.
  unsigned state = 12345;
  for (int i = 0; i < 200'000; ++i) {
    // Unsigned arithmetic wraps, which is well defined. The top byte is taken because the low bits
    // of such a generator repeat after short cycles.
    state = state * 1103515245u + 12345u;
    noise += static_cast<char>(state >> 24);
  }
  WriteFile(kSettingsFileName, noise);
  // The 200,000 bytes stay below the 1 MiB limit, and a bad colour is reported in its field and
  // not thrown, so even noise must give a result.
  EXPECT_TRUE(ReadSettingsFile(kSettingsFileName).has_value());
}

// ---- Saves that fail ----

struct FailedSaveCase {
  const char* name;
  // Where the failing save goes, never config.kav in the test's own folder, which has to stay as
  // it was.
  const char* path;
  const char* message;
};

void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.name; }

class SettingsSaveFailure : public SettingsFileTest,
                            public testing::WithParamInterface<FailedSaveCase> {};

TEST_P(SettingsSaveFailure, LeavesTheFilesAsTheyWereAndALaterSaveWorks) {
  const FailedSaveCase& c = GetParam();
  const std::string old = Lines(DesignLines());
  WriteFile(kSettingsFileName, old);
  // Made for each case, although just one saves to it, so that the listings are compared on the
  // same footing.
  fs::create_directory("adir");
  const std::set<std::string> before = Listing(".");

  WindowSettings changed = DesignValues();
  // Differs from the 25 in the old file, so a save that went through by mistake would change the
  // bytes compared below.
  changed.highThreshold = "30";
  try {
    WriteSettingsFile(c.path, changed);
    ADD_FAILURE() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_STREQ(e.what(), c.message);
  }
  EXPECT_EQ(ReadFile(kSettingsFileName), old);
  EXPECT_EQ(Listing("."), before);  // no temporary file left behind
  // The listing of "." does not look inside adir, so a file put into the folder needs its own
  // check.
  EXPECT_TRUE(fs::is_empty("adir"));

  // The same process saves again, to a good path: a failed save must leave nothing behind that
  // blocks the next one.
  WriteSettingsFile(kSettingsFileName, changed);
  EXPECT_EQ(ReadSettingsFile(kSettingsFileName)->highThreshold.text, "30");
  EXPECT_EQ(Listing("."), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsSaveFailure,
    testing::Values(
        FailedSaveCase{"FolderMissing", "missing/config.kav",
                       "Cannot save the settings to missing/config.kav: its folder was not "
                       "found."},
        FailedSaveCase{"PathIsAFolder", "adir",
                       "Cannot save the settings to adir: it is a folder, not a file."}),
    [](const testing::TestParamInfo<FailedSaveCase>& info) { return info.param.name; });

// Only a file is replaced: a link, a named pipe, a device or a folder at config.kav was put
// there on purpose, and saving names it and leaves it, and whatever it leads to, alone.
struct NotReplacedCase {
  const char* name;
  std::function<bool()> make;
  mode_t type;  // what must still stand at config.kav
  const char* message;
};

void PrintTo(const NotReplacedCase& c, std::ostream* os) { *os << c.name; }

class SettingsNotReplaced : public SettingsFileTest,
                            public testing::WithParamInterface<NotReplacedCase> {};

TEST_P(SettingsNotReplaced, SaveRefusesNamingIt) {
  const NotReplacedCase& c = GetParam();
  const std::string old = Lines(DesignLines());
  WriteFile("real.kav", old);
  ASSERT_TRUE(c.make());
  // Taken after the object is made, so config.kav is already in the list and anything new comes
  // from the save.
  const std::set<std::string> before = Listing(".");

  WindowSettings changed = DesignValues();
  changed.highThreshold = "30";
  try {
    WriteSettingsFile(kSettingsFileName, changed);
    ADD_FAILURE() << "no error";
  } catch (const SettingsError& e) {
    EXPECT_STREQ(e.what(), c.message);
  }
  struct stat after;
  // lstat looks at the entry itself. stat would follow the link, report a plain file for one case
  // and fail for the dangling one.
  ASSERT_EQ(lstat(kSettingsFileName, &after), 0);
  // The mask drops the permission bits and leaves the kind of object, which is what the table
  // states.
  EXPECT_EQ(after.st_mode & S_IFMT, c.type);
  // In the link case this shows that nothing was written through the link to its target.
  EXPECT_EQ(ReadFile("real.kav"), old);
  EXPECT_EQ(Listing("."), before);  // no temporary file left behind
}

// A dangling link is treated differently by the two directions: loading calls it no file, saving
// refuses to replace it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SettingsNotReplaced,
    testing::Values(
        NotReplacedCase{"LinkToAFile", [] { return symlink("real.kav", kSettingsFileName) == 0; },
                        S_IFLNK,
                        "Cannot save the settings to config.kav: it is a symbolic link, which is "
                        "not followed for this file."},
        NotReplacedCase{"DanglingLink", [] { return symlink("gone.kav", kSettingsFileName) == 0; },
                        S_IFLNK,
                        "Cannot save the settings to config.kav: it is a symbolic link, which is "
                        "not followed for this file."},
        NotReplacedCase{"NamedPipe", [] { return mkfifo(kSettingsFileName, 0600) == 0; }, S_IFIFO,
                        "Cannot save the settings to config.kav: it is a named pipe (FIFO), not a "
                        "file."},
        // A node for the null device of our own (tests run as root), not /dev/null itself.
        NotReplacedCase{
            "Device", [] { return mknod(kSettingsFileName, S_IFCHR | 0600, makedev(1, 3)) == 0; },
            S_IFCHR, "Cannot save the settings to config.kav: it is a device, not a file."},
        NotReplacedCase{"Folder", [] { return fs::create_directory(kSettingsFileName); }, S_IFDIR,
                        "Cannot save the settings to config.kav: it is a folder, not a file."}),
    [](const testing::TestParamInfo<NotReplacedCase>& info) { return info.param.name; });

// The new content cannot be written whole: the old file stays, and no part of the new one.
TEST_F(SettingsFileTest, FileSizeLimitDuringTheSaveLeavesTheOldFile) {
  const std::string old = Lines(DesignLines());
  WriteFile(kSettingsFileName, old);
  // In bytes. The header line alone takes 46 + 2, so the limit is hit inside the first line.
  const rlim_t limit = 20;

  // The limit holds for a whole process, so it is set in a child and leaves the other tests alone.
  const ChildResult child = RunInChild(
      [&] {
        const rlimit fileSize{limit, limit};
        // By default SIGXFSZ ends a process that writes past its limit. Once it is ignored, the
        // write fails with an error instead, which the save can turn into its message.
        return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && setrlimit(RLIMIT_FSIZE, &fileSize) == 0;
      },
      [] {
        try {
          WriteSettingsFile(kSettingsFileName, DesignValues());
          return std::string("no error");
        } catch (const SettingsError& e) {
          // The exception cannot cross into the parent process, so its text is returned as the
          // child's output.
          return std::string(e.what());
        }
      });
  ASSERT_EQ(child.exitStatus, 0);
  EXPECT_EQ(child.output,
            "Cannot save the settings to config.kav: the file has reached the size this program "
            "may write (its file-size limit, ulimit -f).");
  EXPECT_EQ(ReadFile(kSettingsFileName), old);
  EXPECT_EQ(Listing("."), std::set<std::string>{kSettingsFileName});
}

// "ro" is a folder nobody may write in.
TEST_F(SettingsFileTest, ReadOnlyFolderLeavesTheOldFile) {
  const std::string old = Lines(DesignLines());
  fs::create_directory("ro");
  WriteFile("ro/config.kav", old);
  // Takes the write bits away, 0777 less 0222 leaving 0555. Reading and searching stay allowed, so
  // the child can still reach config.kav and is stopped by the folder's missing write permission
  // alone.
  fs::permissions("ro", fs::perms::all & ~(fs::perms::owner_write | fs::perms::group_write |
                                           fs::perms::others_write));

  // Root is not held back by permission bits, so under root the save would succeed; the child has
  // to give up those rights first.
  const ChildResult child = RunUnprivileged([] {
    try {
      WriteSettingsFile("ro/config.kav", DesignValues());
      return std::string("no error");
    } catch (const SettingsError& e) {
      return std::string(e.what());
    }
  });
  ASSERT_EQ(child.exitStatus, 0) << "the child could not become an unprivileged user";
  EXPECT_EQ(child.output, "Cannot save the settings to ro/config.kav: access denied.");
  EXPECT_EQ(ReadFile("ro/config.kav"), old);
  // The temporary file would belong beside its target, so the listing is of "ro" and not of the
  // working directory.
  EXPECT_EQ(Listing("ro"), std::set<std::string>{"config.kav"});
}

}  // namespace

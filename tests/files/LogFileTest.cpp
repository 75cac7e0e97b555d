// The temperature log against real files: creation, header, records, save-as, and failures
// (file gone, access denied, disk full) leaving the files and the state as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <set>
#include <string>

#include "files/LocaleFormats.h"
#include "files/LogFile.h"
#include "tests/files/ExpectedFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LocalDate.h"
#include "tests/support/LogFileOutcome.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTmpfs.h"
#include "tests/support/TempDirTest.h"
#include "tests/support/WholeFile.h"

namespace {

namespace fs = std::filesystem;

// The header written for At(2026, 12, 11, ...) under the C locale.
const std::string kHeaderC = "VELMO - Temperature saving:  12/11/26\r\n\r\n";

DateTime At(int year, int month, int day, int hour, int minute, int second) {
  return LocalDateTime(year, month, day, hour, minute, second);
}

DateTime Today(int hour, int minute, int second) { return At(2026, 12, 11, hour, minute, second); }

// Samples logged so far in the test, as the worker counts them.
int32_t samplesLogged = 0;

// One acquisition cycle as the worker runs it.
void LogSample(DateTime time, std::string_view reading) {
  const int32_t count = ++samplesLogged;
  LogFile.Open();
  LogFile.WriteRecord(static_cast<uint32_t>(count), time, reading);
  LogFile.Close();
}

class LogFileTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    samplesLogged = 0;
  }
};

// ---- Creation and header ----

TEST_F(LogFileTest, DefaultLogIsCreatedEmptyAndEmptiesAnExistingOne) {
  LogFile.Bind("other.txt");
  LogFile.StartDefault();
  EXPECT_EQ(LogFile.Bound(), "qez1.txt");
  ASSERT_TRUE(fs::exists("qez1.txt"));
  EXPECT_EQ(fs::file_size("qez1.txt"), 0u);

  WriteFile("qez1.txt", kHeaderC + "1\t14:05:09\t+0023.4\r\n");
  LogFile.StartDefault();
  EXPECT_EQ(ReadFile("qez1.txt"), "");
}

struct HeaderCase {
  const char* locale;
  const char* expectedFile;
  const char* date;
};

class LogHeader : public LogFileTest, public testing::WithParamInterface<HeaderCase> {};

TEST_P(LogHeader, DateStartsInColumn30) {
  const HeaderCase& c = GetParam();
  ScopedLocale locale(c.locale);
  ASSERT_LOCALE(locale, c.locale);
  LogFile.StartDefault();
  LogFile.WriteHeader(Today(9, 30, 0));
  const std::string content = ReadFile("qez1.txt");
  EXPECT_EQ(content, Expected(c.expectedFile));
  EXPECT_EQ(content.find(c.date), 29u);
}

INSTANTIATE_TEST_SUITE_P(Locales, LogHeader,
                         testing::Values(HeaderCase{"C", "header_C.txt", "12/11/26"},
                                         HeaderCase{"en_GB.UTF-8", "header_en_GB.txt", "11/12/26"},
                                         HeaderCase{"de_DE.UTF-8", "header_de_DE.txt",
                                                    "11.12.2026"}),
                         [](const testing::TestParamInfo<HeaderCase>& info) {
                           const std::string name = info.param.locale;
                           return name.substr(0, name.find('.'));
                         });

TEST_F(LogFileTest, HeaderNeedsTheLogToExist) {
  LogFile.Bind("gone.txt");
  EXPECT_EQ(OutcomeOf([] { LogFile.WriteHeader(Today(9, 30, 0)); }),
            "NotFound: Cannot open the log gone.txt: it was not found (deleted or moved away).");
  EXPECT_FALSE(fs::exists("gone.txt"));
}

// ---- Records ----

struct RecordCase {
  const char* locale;
  uint32_t sampleCount;
  int hour, minute, second;
  std::string_view reading;
  std::string_view line;
};

void PrintTo(const RecordCase& c, std::ostream* os) {
  *os << c.locale << " " << testing::PrintToString(std::string(c.line));
}

class LogRecord : public LogFileTest, public testing::WithParamInterface<RecordCase> {};

TEST_P(LogRecord, AppendedAfterWhatIsThere) {
  const RecordCase& c = GetParam();
  ScopedLocale locale(c.locale);
  ASSERT_LOCALE(locale, c.locale);
  WriteFile("qez1.txt", kHeaderC);
  LogFile.Bind("qez1.txt");
  LogFile.Open();
  LogFile.WriteRecord(c.sampleCount, Today(c.hour, c.minute, c.second), c.reading);
  LogFile.Close();
  EXPECT_EQ(ReadFile("qez1.txt"), kHeaderC + std::string(c.line));
}

using namespace std::string_view_literals;

INSTANTIATE_TEST_SUITE_P(
    Lines, LogRecord,
    testing::Values(
        // The usual record: 18 characters before CR LF, alike in every 24-hour locale.
        RecordCase{"C", 7, 14, 5, 9, "+0023.4", "7\t14:05:09\t+0023.4\r\n"},
        RecordCase{"en_GB.UTF-8", 7, 14, 5, 9, "+0023.4", "7\t14:05:09\t+0023.4\r\n"},
        RecordCase{"de_DE.UTF-8", 7, 14, 5, 9, "+0023.4", "7\t14:05:09\t+0023.4\r\n"},
        // A short reading makes a shorter line; nothing pads it.
        RecordCase{"C", 7, 14, 5, 9, "+23", "7\t14:05:09\t+23\r\n"},
        RecordCase{"C", 1, 0, 0, 0, "", "1\t00:00:00\t\r\n"},
        // The meter's bytes go out untouched, 8-bit and NUL included.
        RecordCase{"en_GB.UTF-8", 12345, 9, 3, 7, "\xB0+2\xFF\x80\0"sv,
                   "12345\t09:03:07\t\xB0+2\xFF\x80\0\r\n"sv}));

TEST_F(LogFileTest, RecordNeedsAnOpenLog) {
  LogFile.StartDefault();
  EXPECT_EQ(OutcomeOf([] { LogFile.WriteRecord(1, Today(14, 5, 9), "+0023.4"); }),
            "Other: Cannot write to the log qez1.txt: it is not open.");
  EXPECT_EQ(ReadFile("qez1.txt"), "");
}

// ---- Save as ----

// Header and records 1..3 under C, as in expected/log_records_1_3.txt.
void WriteFirstThreeSamples() {
  LogFile.StartDefault();
  LogFile.WriteHeader(Today(9, 30, 0));
  LogSample(Today(14, 5, 10), "+0023.4");
  LogSample(Today(14, 5, 20), "+0023.5");
  LogSample(Today(14, 5, 30), "-0001.2");
}

TEST_F(LogFileTest, SaveAsContinuesTheNumberingInTheNewFile) {
  WriteFirstThreeSamples();
  LogFile.SaveAs("saved.txt");
  EXPECT_EQ(LogFile.Bound(), "saved.txt");

  LogSample(Today(14, 5, 40), "+0100.0");
  LogSample(Today(14, 5, 50), "+0099.9");
  EXPECT_EQ(ReadFile("qez1.txt"), Expected("log_records_1_3.txt"));
  EXPECT_EQ(ReadFile("saved.txt"), Expected("log_records_1_5.txt"));
  EXPECT_EQ(Listing("."), (std::set<std::string>{"qez1.txt", "saved.txt"}));
}

TEST_F(LogFileTest, SaveAsDuringACycleMovesTheOpenHandle) {
  WriteFirstThreeSamples();
  LogFile.Open();
  LogFile.SaveAs("saved.txt");
  LogFile.WriteRecord(4, Today(14, 5, 40), "+0100.0");
  LogFile.Close();
  EXPECT_EQ(ReadFile("qez1.txt"), Expected("log_records_1_3.txt"));
  EXPECT_EQ(ReadFile("saved.txt"), Expected("log_records_1_3.txt") + "4\t14:05:40\t+0100.0\r\n");
}

TEST_F(LogFileTest, SaveAsReplacesAnExistingFile) {
  WriteFirstThreeSamples();
  WriteFile("saved.txt", std::string(5000, 'z'));
  LogFile.SaveAs("saved.txt");
  EXPECT_EQ(ReadFile("saved.txt"), Expected("log_records_1_3.txt"));
  EXPECT_EQ(Listing("."), (std::set<std::string>{"qez1.txt", "saved.txt"}));
}

TEST_F(LogFileTest, SaveAsOntoTheCurrentLogKeepsItsContent) {
  WriteFirstThreeSamples();
  const std::string content = Expected("log_records_1_3.txt");
  for (const std::string& name :
       {std::string("qez1.txt"), std::string("./qez1.txt"), dir.File("qez1.txt")}) {
    SCOPED_TRACE(name);
    LogFile.SaveAs(name);
    EXPECT_EQ(LogFile.Bound(), name);
    EXPECT_EQ(ReadFile("qez1.txt"), content);
  }
  LogSample(Today(14, 5, 40), "+0100.0");
  EXPECT_EQ(ReadFile("qez1.txt"), content + "4\t14:05:40\t+0100.0\r\n");
  EXPECT_EQ(Listing("."), std::set<std::string>{"qez1.txt"});
}

struct FailedSaveCase {
  const char* name;
  const char* logName;  // the current log, "qez1.txt" or one that has gone
  const char* destination;
  const char* outcome;
};

void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.name; }

class LogSaveAsFailure : public LogFileTest, public testing::WithParamInterface<FailedSaveCase> {};

TEST_P(LogSaveAsFailure, ChangesNothing) {
  const FailedSaveCase& c = GetParam();
  WriteFirstThreeSamples();
  fs::create_directory("adir");
  LogFile.Bind(c.logName);
  const std::set<std::string> before = Listing(".");

  EXPECT_EQ(OutcomeOf([&] { LogFile.SaveAs(c.destination); }), c.outcome);
  EXPECT_EQ(LogFile.Bound(), c.logName);
  EXPECT_EQ(ReadFile("qez1.txt"), Expected("log_records_1_3.txt"));
  EXPECT_EQ(Listing("."), before);  // no temporary file left behind
  EXPECT_TRUE(fs::is_empty("adir"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogSaveAsFailure,
    testing::Values(
        FailedSaveCase{"FolderMissing", "qez1.txt", "missing/saved.txt",
                       "NotFound: Cannot save the log as missing/saved.txt: its folder was not "
                       "found."},
        // Only a regular file is replaced.
        FailedSaveCase{"DestinationIsAFolder", "qez1.txt", "adir",
                       "Other: Cannot save the log as adir: it is a folder, not a file."},
        FailedSaveCase{"CurrentLogGone", "gone.txt", "saved.txt",
                       "NotFound: Cannot open the log gone.txt: it was not found (deleted or "
                       "moved away)."}),
    [](const testing::TestParamInfo<FailedSaveCase>& info) { return info.param.name; });

// ---- Another copy of the logger, and the previous run ----

// Whether a lock of its own on the file at `name` is refused: another open file holds it. A
// forked child asks, so that it is another process too.
bool LockedByAnother(const std::string& name) {
  const ChildResult child = RunInChild(
      [] { return true; },
      [&] {
        const int fd = open(name.c_str(), O_RDONLY);
        if (fd < 0) return std::string("cannot open");
        return std::string(flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? "locked"
                                                                                     : "free");
      });
  EXPECT_EQ(child.exitStatus, 0);
  return child.output == "locked";
}

// The lock holds, against root too, through the open, append and close of every record, and
// it moves with the log to the name it is saved as.
TEST_F(LogFileTest, TheLogIsLockedWhileItMayBeWrittenAndTheLockMovesWithIt) {
  WriteFirstThreeSamples();
  EXPECT_TRUE(LockedByAnother("qez1.txt"));
  LogFile.SaveAs("saved.txt");
  EXPECT_FALSE(LockedByAnother("qez1.txt"));
  EXPECT_TRUE(LockedByAnother("saved.txt"));
  LogSample(Today(14, 5, 40), "+0100.0");
  EXPECT_TRUE(LockedByAnother("saved.txt"));
  LogFile.Release();
  EXPECT_FALSE(LockedByAnother("saved.txt"));
}

// A log another copy holds is written by nobody else: not by a record, not by a save-as over
// it; and a start-up beside it touches none of its bytes.
TEST_F(LogFileTest, ALogAnotherCopyHoldsIsLeftAlone) {
  WriteFirstThreeSamples();
  const std::string theirs = Expected("log_records_1_3.txt");
  WriteFile("theirs.txt", theirs);
  const int other = open("theirs.txt", O_RDONLY);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);

  EXPECT_EQ(OutcomeOf([] { LogFile.SaveAs("theirs.txt"); }),
            "InUse: Cannot save the log as theirs.txt: another logger is recording in it. "
            "Choose another name.");
  LogFile.Bind("theirs.txt");
  EXPECT_EQ(OutcomeOf([] { LogFile.Open(); }),
            "InUse: Cannot write to the log theirs.txt: another logger is recording in it. "
            "Measure in another folder, or choose another log with Saving as.");
  EXPECT_FALSE(LogFile.IsOpen());
  EXPECT_EQ(OutcomeOf([] { LogFile.WriteHeader(Today(9, 30, 0)); }).substr(0, 6), "InUse:");
  EXPECT_EQ(ReadFile("theirs.txt"), theirs);

  fs::create_directory("second");
  fs::rename("theirs.txt", "second/qez1.txt");
  fs::current_path("second");
  const DefaultLogStart start = LogFile.StartDefault();
  EXPECT_FALSE(start.ours);
  EXPECT_EQ(ReadFile("qez1.txt"), theirs);
  EXPECT_EQ(Listing("."), std::set<std::string>{"qez1.txt"});
  close(other);
}

struct PreviousRunCase {
  const char* name;
  const char* locale;
  std::string content;
  const char* written;  // the file's modification time, "YYYY-MM-DD hh:mm:ss"
  const char* keptAs;   // nullptr: nothing worth keeping
};

void PrintTo(const PreviousRunCase& c, std::ostream* os) { *os << c.name; }

class PreviousRun : public LogFileTest, public testing::WithParamInterface<PreviousRunCase> {};

time_t LocalSeconds(const char* text) {
  std::tm when{};
  EXPECT_NE(strptime(text, "%Y-%m-%d %H:%M:%S", &when), nullptr) << text;
  when.tm_isdst = -1;
  return mktime(&when);
}

// Records two seconds apart from 00:00:00, enough to fill many blocks of the file's end.
std::string ManyRecords(int count) {
  std::string text = kHeaderC;
  for (int i = 0; i < count; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "%d\t%02d:%02d:%02d\t+0021.5\r\n", i + 1, i * 2 / 3600,
                  i * 2 / 60 % 60, i * 2 % 60);
    text += line;
  }
  return text;
}

// The records of the previous run are kept under the time of their last record, on the day
// that puts it nearest the file's time (the logger writes each record as it takes it); where no
// record says, under the file's own time. The log is then a new empty file, and the kept run is
// the very file the previous run wrote: every byte, and its time.
TEST_P(PreviousRun, IsKeptUnderTheTimeItEndedBeforeTheLogIsEmptied) {
  const PreviousRunCase& c = GetParam();
  ScopedLocale locale(c.locale);
  ASSERT_LOCALE(locale, c.locale);
  WriteFile("qez1.txt", c.content);
  const time_t written = LocalSeconds(c.written);
  const struct timespec times[2] = {{written, 0}, {written, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "qez1.txt", times, 0), 0);
  struct stat before;
  ASSERT_EQ(stat("qez1.txt", &before), 0);

  const DefaultLogStart start = LogFile.StartDefault();
  EXPECT_TRUE(start.ours);
  EXPECT_EQ(start.notKept, "");
  EXPECT_EQ(ReadFile("qez1.txt"), "");
  if (c.keptAs == nullptr) {
    EXPECT_EQ(start.keptAs, "");
    EXPECT_EQ(Listing("."), std::set<std::string>{"qez1.txt"});
    return;
  }
  EXPECT_EQ(start.keptAs, c.keptAs);
  EXPECT_EQ(Listing("."), (std::set<std::string>{"qez1.txt", c.keptAs}));
  EXPECT_EQ(ReadFile(c.keptAs), c.content);
  struct stat kept;
  ASSERT_EQ(stat(c.keptAs, &kept), 0);
  EXPECT_EQ(kept.st_mtim.tv_sec, written) << "the kept run keeps the recording's time";
  EXPECT_EQ(kept.st_ino, before.st_ino) << "the run is kept as it was written, not copied";
}

INSTANTIATE_TEST_SUITE_P(
    Logs, PreviousRun,
    testing::Values(
        PreviousRunCase{"OneDay", "C",
                        kHeaderC + "1\t14:05:09\t+0023.4\r\n2\t14:05:11\t+0023.5\r\n",
                        "2026-12-11 14:05:11", "qez1-2026-12-11_14-05-11.txt"},
        PreviousRunCase{"PastTwoMidnights", "C",
                        kHeaderC + "1\t23:59:58\t+0023.4\r\n2\t00:00:01\t+0023.4\r\n"
                                   "3\t23:00:00\t+0023.4\r\n4\t00:30:00\t+0023.4\r\n",
                        "2026-12-13 00:30:00", "qez1-2026-12-13_00-30-00.txt"},
        // The last record just before midnight, the file closed just after it.
        PreviousRunCase{"WrittenAcrossMidnight", "C",
                        kHeaderC + "1\t23:59:57\t+0023.4\r\n2\t23:59:59\t+0023.4\r\n",
                        "2026-12-12 00:00:01", "qez1-2026-12-11_23-59-59.txt"},
        // A file whose time went back before its header's day, as some copies leave it.
        PreviousRunCase{"FileTimeBeforeItsHeader", "C",
                        kHeaderC + "1\t14:05:09\t+0023.4\r\n", "2026-12-01 09:00:00",
                        "qez1-2026-12-11_14-05-09.txt"},
        // Only the end of a long run is read: the last of 10,000 records (a quarter of a MB).
        PreviousRunCase{"LongRun", "C", ManyRecords(10000), "2026-12-11 05:33:20",
                        "qez1-2026-12-11_05-33-18.txt"},
        // A last line the replay would stop at: the record before it.
        PreviousRunCase{"LastLineNoRecord", "C",
                        kHeaderC + "1\t14:05:09\t+0023.4\r\n2\t14:05:11\t+0023.5\r\nnoise",
                        "2026-12-11 14:05:12", "qez1-2026-12-11_14-05-11.txt"},
        PreviousRunCase{"GermanDate", "de_DE.UTF-8",
                        "VELMO - Temperature saving:  11.12.2026\r\n\r\n1\t07:00:00\t+0001.0\r\n",
                        "2026-12-11 07:00:00", "qez1-2026-12-11_07-00-00.txt"},
        // No header: the first two lines are read as the replay reads them.
        PreviousRunCase{"NoHeader", "C",
                        "1\t14:05:09\t+0023.4\r\n2\t14:05:11\t+0023.5\r\n"
                        "3\t14:05:13\t+0023.5\r\n",
                        "2026-12-11 14:05:13", "qez1-2026-12-11_14-05-13.txt"},
        // Nothing that says a time: the file's own.
        PreviousRunCase{"NotALog", "C", "notes of my own", "2026-12-11 08:15:30",
                        "qez1-2026-12-11_08-15-30.txt"},
        PreviousRunCase{"HeaderWithoutRecords", "C", kHeaderC + "\r\n", "2026-12-11 08:15:30",
                        "qez1-2026-12-11_08-15-30.txt"},
        // A run that recorded nothing, and an empty log, leave nothing to keep.
        PreviousRunCase{"BareHeader", "C", kHeaderC, "2026-12-11 08:15:30", nullptr},
        PreviousRunCase{"Empty", "C", "", "2026-12-11 08:15:30", nullptr}),
    [](const testing::TestParamInfo<PreviousRunCase>& info) { return info.param.name; });

// The new empty log is held from the moment it has its name: a second copy started then
// leaves it and the kept run alone.
TEST_F(LogFileTest, TheNewLogAfterAKeptRunIsHeld) {
  const std::string previous = kHeaderC + "1\t14:05:09\t+0023.4\r\n";
  WriteFile("qez1.txt", previous);
  const DefaultLogStart start = LogFile.StartDefault();
  ASSERT_FALSE(start.keptAs.empty());
  const int other = open("qez1.txt", O_RDONLY);
  ASSERT_GE(other, 0);
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), -1) << "the new log is not locked";
  const int kept = open(start.keptAs.c_str(), O_RDONLY);
  EXPECT_EQ(flock(kept, LOCK_EX | LOCK_NB), 0) << "the kept run is still locked";
  close(kept);
  close(other);
  EXPECT_EQ(ReadFile(start.keptAs), previous);
}

// Where the previous run cannot be kept (its folder is read-only, the log itself is not), the
// log is left as it was: nothing is lost, and this run's records follow the earlier ones.
TEST_F(LogFileTest, APreviousRunThatCannotBeKeptIsLeftInTheLog) {
  const std::string previous = kHeaderC + "1\t14:05:09\t+0023.4\r\n";
  fs::create_directory("ro");
  WriteFile("ro/qez1.txt", previous);
  const time_t written = LocalSeconds("2026-12-11 14:05:10");
  const struct timespec times[2] = {{written, 0}, {written, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "ro/qez1.txt", times, 0), 0);
  fs::permissions("ro/qez1.txt", fs::perms::all);
  fs::permissions("ro", fs::perms::all & ~(fs::perms::owner_write | fs::perms::group_write |
                                           fs::perms::others_write));
  const ChildResult child = RunInChild([] { return DropPrivilegesIfRoot() && chdir("ro") == 0; },
                                       [] {
                                         const DefaultLogStart start = LogFile.StartDefault();
                                         return std::string(start.ours ? "ours" : "theirs") +
                                                " | " + start.keptAs + " | " + start.notKept;
                                       });
  ASSERT_EQ(child.exitStatus, 0);
  EXPECT_EQ(child.output,
            "ours |  | Cannot keep the previous run's readings as qez1-2026-12-11_14-05-09.txt: "
            "access denied.");
  EXPECT_EQ(ReadFile("ro/qez1.txt"), previous);
  EXPECT_EQ(Listing("ro"), std::set<std::string>{"qez1.txt"});
}

// ---- The log gone or out of reach ----

TEST_F(LogFileTest, LogDeletedBeforeTheRecordIsOpened) {
  LogFile.StartDefault();
  fs::remove("qez1.txt");
  EXPECT_EQ(OutcomeOf([] { LogFile.Open(); }),
            "NotFound: Cannot open the log qez1.txt: it was not found (deleted or moved away).");
  EXPECT_FALSE(LogFile.IsOpen());
  EXPECT_FALSE(fs::exists("qez1.txt"));

  // The worker then creates it anew, after telling the user, and carries on.
  LogFile.Create();
  LogFile.WriteRecord(8, Today(14, 5, 9), "+0023.4");
  LogFile.Close();
  EXPECT_EQ(ReadFile("qez1.txt"), "8\t14:05:09\t+0023.4\r\n");
}

TEST_F(LogFileTest, CreatingAnewKeepsAFileThatCameBack) {
  WriteFile("qez1.txt", kHeaderC);
  LogFile.Bind("qez1.txt");
  LogFile.Create();
  LogFile.WriteRecord(1, Today(14, 5, 9), "+0023.4");
  LogFile.Close();
  EXPECT_EQ(ReadFile("qez1.txt"), kHeaderC + "1\t14:05:09\t+0023.4\r\n");
}

struct DeniedCase {
  const char* name;
  const char* workDir;  // where the child runs, relative to the test's directory
  void (*operation)();
  const char* outcome;
};

void PrintTo(const DeniedCase& c, std::ostream* os) { *os << c.name; }

class LogAccessDenied : public LogFileTest, public testing::WithParamInterface<DeniedCase> {};

// "ro" is a folder nobody may write in, qez1.txt a file nobody may write to.
TEST_P(LogAccessDenied, ReportedAndNothingChanged) {
  const DeniedCase& c = GetParam();
  const std::string content = kHeaderC + "1\t14:05:09\t+0023.4\r\n";
  WriteFile("qez1.txt", content);
  fs::permissions("qez1.txt",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directory("ro");
  fs::permissions("ro", fs::perms::all & ~(fs::perms::owner_write | fs::perms::group_write |
                                           fs::perms::others_write));
  LogFile.Bind("qez1.txt");

  const ChildResult child =
      RunInChild([&] { return DropPrivilegesIfRoot() && chdir(c.workDir) == 0; },
                 [&] { return OutcomeOf(c.operation) + " | log: " + LogFile.Bound(); });
  ASSERT_EQ(child.exitStatus, 0) << "the child could not become an unprivileged user";
  EXPECT_EQ(child.output, c.outcome);
  EXPECT_EQ(ReadFile("qez1.txt"), content);
  EXPECT_TRUE(fs::is_empty("ro"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogAccessDenied,
    testing::Values(
        DeniedCase{"CreateDefaultInReadOnlyFolder", "ro", [] { LogFile.StartDefault(); },
                   "AccessDenied: Cannot create the log qez1.txt: access denied. | log: "
                   "qez1.txt"},
        DeniedCase{"HeaderOnReadOnlyFile", ".", [] { LogFile.WriteHeader(Today(9, 30, 0)); },
                   "AccessDenied: Cannot open the log qez1.txt: access denied. | log: qez1.txt"},
        DeniedCase{"OpenReadOnlyFile", ".", [] { LogFile.Open(); },
                   "AccessDenied: Cannot open the log qez1.txt: access denied. | log: qez1.txt"},
        DeniedCase{"CreateAnewOnReadOnlyFile", ".", [] { LogFile.Create(); },
                   "AccessDenied: Cannot create the log qez1.txt: access denied. | log: "
                   "qez1.txt"},
        DeniedCase{"SaveAsIntoReadOnlyFolder", ".", [] { LogFile.SaveAs("ro/saved.txt"); },
                   "AccessDenied: Cannot save the log as ro/saved.txt: access denied. | log: "
                   "qez1.txt"}),
    [](const testing::TestParamInfo<DeniedCase>& info) { return info.param.name; });

// ---- A record is written whole or not at all ----

TEST_F(LogFileTest, RecordStoppedByTheFileSizeLimitIsCutBack) {
  const std::string content = kHeaderC + "1\t14:05:09\t+0023.4\r\n";
  WriteFile("qez1.txt", content);
  LogFile.Bind("qez1.txt");
  // Room for 5 bytes of the 20-byte record: the first write is short, the next one fails.
  const rlim_t limit = content.size() + 5;

  const ChildResult child = RunInChild(
      [&] {
        const rlimit fileSize{limit, limit};
        return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && setrlimit(RLIMIT_FSIZE, &fileSize) == 0;
      },
      [] {
        return OutcomeOf([] {
          LogFile.Open();
          LogFile.WriteRecord(2, Today(14, 5, 19), "+0023.5");
        });
      });
  ASSERT_EQ(child.exitStatus, 0);
  EXPECT_EQ(child.output,
            "NoSpace: Cannot write to the log qez1.txt: the file has reached the size this "
            "program may write (its file-size limit, ulimit -f).");
  EXPECT_EQ(ReadFile("qez1.txt"), content);
}

// Writes into a new file until the file system refuses, leaving it full.
void FillUp(const std::string& path) {
  UniqueFd fd;
  ASSERT_EQ(OpenFd(path.c_str(), O_WRONLY | O_CREAT, 0644, fd), 0);
  const std::string page(4096, 'f');
  while (::write(fd.Get(), page.data(), page.size()) == static_cast<ssize_t>(page.size())) {
  }
  while (::write(fd.Get(), "f", 1) == 1) {
  }
}

class LogFullDisk : public LogFileTest, public testing::WithParamInterface<int> {};

// The log's last page has `GetParam()` bytes free: the record's write fails at once (0) or
// after putting part of the line on disk (6).
TEST_P(LogFullDisk, RecordIsCutBackAndTheHandleStaysUsable) {
  MOUNT_TMPFS_OR_SKIP(tmpfs, "mnt", "size=16k");
  const std::string content(4096 - GetParam(), 'x');
  WriteFile("mnt/qez1.txt", content);
  ASSERT_EQ(fs::file_size("mnt/qez1.txt"), content.size());
  FillUp("mnt/filler");
  LogFile.Bind("mnt/qez1.txt");

  LogFile.Open();
  EXPECT_EQ(OutcomeOf([] { LogFile.WriteRecord(2, Today(14, 5, 19), "+0023.5"); }),
            "NoSpace: Cannot write to the log mnt/qez1.txt: the disk is full.");
  EXPECT_EQ(fs::file_size("mnt/qez1.txt"), content.size());

  // Once there is room again, the next record goes in after the earlier content.
  fs::remove("mnt/filler");
  LogFile.WriteRecord(2, Today(14, 5, 19), "+0023.5");
  LogFile.Close();
  EXPECT_EQ(ReadFile("mnt/qez1.txt"), content + "2\t14:05:19\t+0023.5\r\n");
}

INSTANTIATE_TEST_SUITE_P(FreeBytesInLastPage, LogFullDisk, testing::Values(0, 6));

TEST_F(LogFileTest, SaveAsOntoAFullDiskLeavesNoPartialCopy) {
  MOUNT_TMPFS_OR_SKIP(tmpfs, "mnt", "size=4k");
  LogFile.StartDefault();
  const std::string content = kHeaderC + std::string(8000, 'x');
  WriteFile("qez1.txt", content);

  EXPECT_EQ(OutcomeOf([] { LogFile.SaveAs("mnt/saved.txt"); }),
            "NoSpace: Cannot save the log as mnt/saved.txt: the disk is full.");
  EXPECT_EQ(LogFile.Bound(), "qez1.txt");
  EXPECT_EQ(ReadFile("qez1.txt"), content);
  EXPECT_TRUE(fs::is_empty("mnt"));
}

}  // namespace

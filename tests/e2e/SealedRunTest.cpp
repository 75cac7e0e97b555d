// A log recorded by the logger as its own process, measuring the simulated meter, and checked
// against its seal: as it was left, after each kind of change someone might make to it, after
// a power cut, and with a key that is not its own.
#include <gtest/gtest.h>

#include <QStringList>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "seal/SealKeys.h"
#include "seal/SealVerifier.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LoggerProcess.h"
#include "tests/support/MeterSim.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

using templogger::test::MeterSim;
namespace fs = std::filesystem;

namespace {

// Each piece keeps its '\n', so Joined() gives back the same bytes when nothing was edited:
// "a\nb\n" becomes "a\n" and "b\n". The text has to end in a newline, since the loop moves on from
// one '\n' to the next.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start + 1));
    start = end + 1;
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// Records six readings and ends as a user's Close would (SIGTERM), leaving the log, its
// events file and its seal in `dir`.
void RecordSix(const TempWorkDir& dir) {
  // Declared before the logger, so it is destroyed after it and the port stays there for as long
  // as the logger runs.
  MeterSim meter(METERSIM_PATH, {"--temp", "24.6"});
  LoggerProcess logger(dir.Path().string(), meter.linkPath(),
                       {QStringLiteral("seal=") + QString::fromStdString(dir.File("keys")),
                        QStringLiteral("press"), QStringLiteral("press")});
  // At least six, not exactly six: another reading may be recorded before the signal arrives, so
  // callers compare with >= 6.
  ASSERT_TRUE(logger.Await(QStringLiteral("samples 6"))) << logger.Output().toStdString();
  logger.Signal(SIGTERM);
  // The files are complete only once the process has ended. A failed ASSERT leaves just this
  // helper, which is why callers test HasFatalFailure() before they read anything.
  ASSERT_TRUE(logger.AwaitExit()) << logger.Output().toStdString();
}

// `templogger --verify LOG --key KEY` without a display: its exit status and what it printed.
std::pair<int, std::string> VerifyCommand(const std::string& log, const std::string& keyFile) {
  // env -u removes both variables even where the test run itself has set them, so the command gets
  // neither a display nor a chosen Qt platform.
  ChildProgram program({"env", "-u", "DISPLAY", "-u", "QT_QPA_PLATFORM", TEMPLOGGER_PATH,
                        "--verify", log, "--key", keyFile});
  // Waiting first means the output read below is all that the command printed.
  const int status = program.Wait();
  return {status, program.ReadAvailable()};
}

}  // namespace

TEST(SealedRun, ARecordedLogIsIntactAndEveryKindOfChangeIsFound) {
  TempWorkDir dir;
  RecordSix(dir);
  if (HasFatalFailure()) return;
  // Opened on the folder the logger was given as "seal=", so this is the key the log was sealed
  // with.
  const VerificationKey key = SealKeys(dir.File("keys")).Key();
  // The untouched log has to pass first; otherwise an Altered result further down would prove
  // nothing about the edit.
  const SealCheck intact = VerifySeal(dir.File("qez1.txt"), key);
  ASSERT_EQ(intact.outcome, SealCheck::Outcome::Intact) << intact.message;
  ASSERT_EQ(WriteKeyFile(dir.File("key.txt"), key), "");
  const auto [status, said] = VerifyCommand(dir.File("qez1.txt"), dir.File("key.txt"));
  EXPECT_EQ(status, 0) << said;
  // rfind with position 0 matches only at the start of the text, so this is a "begins with" test.
  EXPECT_EQ(said.rfind("intact: " + std::to_string(intact.records) + " records, ", 0), 0u) << said;
  EXPECT_GE(intact.records, 6u);
  EXPECT_EQ(intact.sealedRecords, intact.records);
  const std::string log = ReadFile(dir.File("qez1.txt"));
  const std::string events = ReadFile(dir.File("qez1.events.txt"));
  const std::string seal = ReadFile(dir.File("qez1.seal"));
  ASSERT_FALSE(events.empty()) << "the run's start at least is in the events file";

  using Edit = std::function<void(std::string& log, std::string& events, std::string& seal)>;
  // Turns an edit of whole lines into an edit of the file's text. The edit is captured by value
  // because the returned lambda outlives this call's parameter.
  const auto lines = [](std::function<void(std::vector<std::string>&)> edit) {
    return [edit](std::string& text) {
      std::vector<std::string> all = Lines(text);
      edit(all);
      text = Joined(all);
    };
  };
  // A record of 0 or an empty kind means that the case does not check it; the outcome is checked
  // for every case.
  struct Case {
    const char* name;
    Edit edit;
    uint64_t record;
    const char* kind;
  };
  // Two header lines come first, so v[2] is record 1 and v[4] is record 3. Erasing v[4] is
  // therefore reported at record 3; a line inserted before v[3], or v[3] and v[4] swapped, first
  // shows at record 2. The digit edit turns the last 24.6 into 25.6, at a record that depends on
  // how many were taken, so its number is left at 0.
  const Case cases[] = {
      {"a digit changed",
       [](std::string& l, std::string&, std::string&) { l[l.rfind("24.6") + 1] = '5'; }, 0,
       "a record changed"},
      {"a record removed",
       [&](std::string& l, std::string&, std::string&) {
         lines([](auto& v) { v.erase(v.begin() + 4); })(l);
       },
       3, "a record removed"},
      {"a record inserted",
       [&](std::string& l, std::string&, std::string&) {
         // A copy of record 2 with its count replaced: "2\t..." becomes "99\t...".
         lines([](auto& v) { v.insert(v.begin() + 3, "99" + v[3].substr(1)); })(l);
       },
       2, "a record inserted"},
      {"two records swapped",
       [&](std::string& l, std::string&, std::string&) {
         lines([](auto& v) { std::swap(v[3], v[4]); })(l);
       },
       2, "two records swapped"},
      {"the tail cut",
       [&](std::string& l, std::string&, std::string&) {
         lines([](auto& v) { v.resize(v.size() - 2); })(l);
       },
       0, "the end cut off"},
      {"the header's date changed",
       [](std::string& l, std::string&, std::string&) { l[30] = l[30] == '1' ? '2' : '1'; }, 0,
       "the header changed"},
      {"an events line removed",
       [&](std::string&, std::string& e, std::string&) {
         lines([](auto& v) { v.erase(v.begin()); })(e);
       },
       0, ""},
      {"the seal edited in its middle",
       [](std::string&, std::string&, std::string& s) { s[s.size() / 2] ^= 0x20; }, 0, ""},
      {"the seal cut short",
       [](std::string&, std::string&, std::string& s) { s.resize(s.size() - 50); }, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh copies for each case, and all three files are rewritten below, so no edit carries over
    // into the next case.
    std::string l = log, e = events, s = seal;
    c.edit(l, e, s);
    const fs::path copy = dir.Path() / "copy";
    fs::create_directories(copy);
    WriteFile(copy / "qez1.txt", l);
    WriteFile(copy / "qez1.events.txt", e);
    WriteFile(copy / "qez1.seal", s);
    // Only the log's path is passed; the events file and the seal keep their names beside it.
    const SealCheck check = VerifySeal((copy / "qez1.txt").string(), key);
    EXPECT_EQ(check.outcome, SealCheck::Outcome::Altered) << check.message;
    if (std::string(c.name) == "a digit changed") {
      const auto [status, said] = VerifyCommand((copy / "qez1.txt").string(), dir.File("key.txt"));
      EXPECT_EQ(status, 1) << said;
      EXPECT_EQ(said.rfind("altered at record ", 0), 0u) << said;
    }
    EXPECT_EQ(ExitStatusOf(check), 1);
    if (c.record != 0) {
      EXPECT_EQ(check.record, c.record) << check.message;
    }
    if (*c.kind != '\0') {
      EXPECT_EQ(check.kind, c.kind) << check.message;
    }
  }
}

TEST(SealedRun, APowerCutLeavesALogIntactToItsLastSealedRecord) {
  TempWorkDir dir;
  MeterSim meter(METERSIM_PATH, {"--temp", "24.6"});
  LoggerProcess logger(dir.Path().string(), meter.linkPath(),
                       {QStringLiteral("seal=") + QString::fromStdString(dir.File("keys")),
                        QStringLiteral("press"), QStringLiteral("press")});
  ASSERT_TRUE(logger.Await(QStringLiteral("caption &Hold"))) << logger.Output().toStdString();
  // Killed within moments of a record's write, before or after its seal.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polled without a pause, so that the kill follows closely on the write. The leading line break
  // ties the 3 to the start of a line, so record 13 or a digit inside a reading does not match.
  while (ReadFile(dir.File("qez1.txt")).find("\r\n3\t") == std::string::npos) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << logger.Output().toStdString();
  }
  logger.Kill();

  const SealCheck check = VerifySeal(dir.File("qez1.txt"), SealKeys(dir.File("keys")).Key());
  // Either outcome is right, depending on whether the kill came after the last record's seal or
  // before it.
  if (check.outcome == SealCheck::Outcome::Intact) {
    EXPECT_EQ(check.sealedRecords, check.records);
  } else {
    // Cut between the record and its seal: everything before it holds, and it says so.
    EXPECT_EQ(check.outcome, SealCheck::Outcome::Altered) << check.message;
    EXPECT_EQ(check.kind, "records not sealed") << check.message;
    // Record 3 was already in the log, so records 1 and 2 must have their seals.
    EXPECT_GE(check.sealedRecords, 2u);
    // The first record without a seal is the one named: with 3 records and 2 sealed, record 3.
    EXPECT_EQ(check.record, check.sealedRecords + 1);
    EXPECT_NE(check.message.find("intact to record"), std::string::npos) << check.message;
  }
  EXPECT_GE(check.records, 3u);
}

TEST(SealedRun, AKeyFromAnotherComputerIsRefused) {
  TempWorkDir dir;
  RecordSix(dir);
  if (HasFatalFailure()) return;
  // A different folder gives a different key, while the log itself is left unchanged.
  const VerificationKey other = SealKeys(dir.File("other-keys")).Key();
  const SealCheck check = VerifySeal(dir.File("qez1.txt"), other);
  EXPECT_EQ(check.outcome, SealCheck::Outcome::WrongKey) << check.message;
  // Status 2 keeps a key that does not fit apart from an altered log, which gives 1.
  EXPECT_EQ(ExitStatusOf(check), 2);
  EXPECT_NE(check.message.find(KeyText(other)), std::string::npos) << check.message;
  ASSERT_EQ(WriteKeyFile(dir.File("other.txt"), other), "");
  EXPECT_EQ(VerifyCommand(dir.File("qez1.txt"), dir.File("other.txt")).first, 2);
}

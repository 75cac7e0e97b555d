// A sealed log checked as it was written, and after each kind of change someone might make to
// it, its events file or its seal.
#include <gtest/gtest.h>

#include <functional>

#include "seal/SealVerifier.h"
#include "tests/seal/SealedLogFixture.h"
#include "tests/support/WholeFile.h"

namespace {

// The log's lines, and the whole file again from them.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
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

void RecordTen(SealedLogFixture& log) {
  ASSERT_EQ(log.Begin(), "");
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(log.Record(), "");
    if (i == 4) {
      ASSERT_EQ(log.Event("2026-12-11 10:00:05\tALARM-HIGH\t31.2\t30\n"), "");
    }
    log.Pass(1);
  }
}

}  // namespace

TEST(SealVerifier, ALogAsWrittenIsIntactToItsLastRecord) {
  SealedLogFixture log;
  RecordTen(log);
  const SealCheck check = VerifySeal(log.Log(), log.Keys().Key());
  EXPECT_EQ(check.outcome, SealCheck::Outcome::Intact) << check.message;
  EXPECT_EQ(ExitStatusOf(check), 0);
  EXPECT_EQ(check.records, 10u);
  EXPECT_EQ(check.sealedRecords, 10u);
  EXPECT_NE(check.message.find("intact: 10 records, "), std::string::npos) << check.message;
  EXPECT_NE(check.message.find(" 10:00:01 to "), std::string::npos) << check.message;
  EXPECT_NE(check.message.find("sealed to the last record"), std::string::npos);
  EXPECT_TRUE(check.keyGiven);
}

TEST(SealVerifier, EpochsThatPassKeepTheirSignaturesAndTheWholeStillHolds) {
  SealedLogFixture log(/*epochSeconds=*/2);
  ASSERT_EQ(log.Begin(), "");
  // Across many epochs and more than one day of them (96 epochs of 2 s).
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(log.Record(), "");
    log.Pass(1);
  }
  const SealCheck check = VerifySeal(log.Log(), log.Keys().Key());
  EXPECT_EQ(check.outcome, SealCheck::Outcome::Intact) << check.message;
  EXPECT_EQ(check.records, 300u);
}

TEST(SealVerifier, EveryKindOfChangeIsFoundAtItsFirstRecord) {
  struct Case {
    const char* name;
    std::function<void(SealedLogFixture&)> change;
    SealCheck::Outcome outcome;
    uint64_t record;
    const char* kind;
  };
  const auto editLog = [](std::function<void(std::vector<std::string>&)> edit) {
    return [edit](SealedLogFixture& log) {
      std::vector<std::string> lines = Lines(ReadFile(log.Log()));
      edit(lines);
      WriteFile(log.Log(), Joined(lines));
    };
  };
  const Case cases[] = {
      {"a digit changed", editLog([](auto& l) { l[5][l[5].size() - 3] = '9'; }),
       SealCheck::Outcome::Altered, 4, "a record changed"},
      {"a record removed", editLog([](auto& l) { l.erase(l.begin() + 6); }),
       SealCheck::Outcome::Altered, 5, "a record removed"},
      {"a record inserted",
       editLog([](auto& l) { l.insert(l.begin() + 4, "99\t10:00:02\t+21.0\r\n"); }),
       SealCheck::Outcome::Altered, 3, "a record inserted"},
      {"two records swapped", editLog([](auto& l) { std::swap(l[7], l[8]); }),
       SealCheck::Outcome::Altered, 6, "two records swapped"},
      {"the tail cut", editLog([](auto& l) { l.resize(9); }), SealCheck::Outcome::Altered, 8,
       "the end cut off"},
      {"the header's date changed",
       editLog([](auto& l) { l[0].replace(l[0].find("11/12"), 5, "10/12"); }),
       SealCheck::Outcome::Altered, 0, "the header changed"},
      {"a record added at the end",
       editLog([](auto& l) { l.push_back("11\t10:00:11\t+22.0\r\n"); }),
       SealCheck::Outcome::Altered, 11, "records not sealed"},
      {"an events line removed", [](SealedLogFixture& log) { WriteFile(log.Events(), ""); },
       SealCheck::Outcome::Altered, 0, "the end cut off"},
      {"the events file removed",
       [](SealedLogFixture& log) { std::filesystem::remove(log.Events()); },
       SealCheck::Outcome::Altered, 0, "the events file removed"},
      {"the seal cut short",
       [](SealedLogFixture& log) {
         const std::string seal = ReadFile(log.Seal());
         WriteFile(log.Seal(), seal.substr(0, seal.size() - 20));
       },
       SealCheck::Outcome::Altered, 1, "the seal cut short"},
      {"a byte of the seal's signature changed",
       [](SealedLogFixture& log) {
         std::string seal = ReadFile(log.Seal());
         for (std::size_t at = 8; at < 8 + 2 * 140; at += 140) seal[at + 100] ^= 1;
         WriteFile(log.Seal(), seal);
       },
       SealCheck::Outcome::Altered, 1, "the seal's signature broken"},
      {"a line's check sum in the seal changed",
       [](SealedLogFixture& log) {
         std::string seal = ReadFile(log.Seal());
         seal[seal.size() - 1] ^= 1;
         WriteFile(log.Seal(), seal);
       },
       SealCheck::Outcome::Altered, 10, "a record changed"},
      {"the seal's start overwritten",
       [](SealedLogFixture& log) {
         std::string seal = ReadFile(log.Seal());
         seal[0] = 'X';
         WriteFile(log.Seal(), seal);
       },
       SealCheck::Outcome::NoSeal, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SealedLogFixture log;
    RecordTen(log);
    c.change(log);
    const SealCheck check = VerifySeal(log.Log(), log.Keys().Key());
    EXPECT_EQ(check.outcome, c.outcome) << check.message;
    EXPECT_EQ(check.record, c.record) << check.message;
    EXPECT_EQ(check.kind, c.kind) << check.message;
    EXPECT_NE(ExitStatusOf(check), 0);
  }
}

// A log opened to view gets lines after its seal: the notes written on its chart, and that
// run's own start and end. They are told apart from the sealed record, and called no change;
// any other line after the seal, or a viewer's line among the sealed ones, still is one.
TEST(SealVerifier, NotesAndAViewersRunAfterTheSealAreNoChange) {
  const std::string note = "2026-12-14 09:00:00\tNOTE\tanna\t1\t2026-12-11T10:00:04\tdoor\n";
  const std::string viewed = note +
                             "2026-12-14 09:01:00\tNOTE-CHANGED\tanna\t1\tdoor shut\n"
                             "2026-12-14 09:02:00\tNOTE-REMOVED\tanna\t1\n"
                             "2026-12-14 09:05:00\tPROGRAM-END\tanna\t1.6.0\tclose\n";
  const struct {
    const char* name;
    std::function<void(const std::string& events)> change;
    SealCheck::Outcome outcome;
    const char* kind;
  } cases[] = {
      {"notes and a run's end", [&](const std::string& e) { SealedLogFixture::Append(e, viewed); },
       SealCheck::Outcome::Intact, ""},
      {"then an alarm's line",
       [&](const std::string& e) {
         SealedLogFixture::Append(
             e, viewed + "2026-12-14 09:06:00\tALARM-HIGH\treading=31 threshold=30\n");
       },
       SealCheck::Outcome::Altered, "events lines not sealed"},
      {"a note cut short",
       [&](const std::string& e) { SealedLogFixture::Append(e, note.substr(0, 30)); },
       SealCheck::Outcome::Altered, "events lines not sealed"},
      {"a note among the sealed lines",
       [&](const std::string& e) { WriteFile(e, note + ReadFile(e)); }, SealCheck::Outcome::Altered,
       "an events line inserted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SealedLogFixture log;
    RecordTen(log);
    c.change(log.Events());
    const SealCheck check = VerifySeal(log.Log(), log.Keys().Key());
    EXPECT_EQ(check.outcome, c.outcome) << check.message;
    EXPECT_EQ(check.kind, c.kind) << check.message;
    if (c.outcome == SealCheck::Outcome::Intact) {
      EXPECT_EQ(ExitStatusOf(check), 0);
      EXPECT_EQ(check.sealedRecords, 10u);
      EXPECT_EQ(check.linesAfterSeal, 4u);
      EXPECT_NE(check.message.find("sealed to the last record; the 4 lines of "), std::string::npos)
          << check.message;
      EXPECT_NE(check.message.find(" are not covered by it"), std::string::npos) << check.message;
    }
  }
}

TEST(SealVerifier, AKeyFromAnotherComputerDoesNotFit) {
  SealedLogFixture log;
  RecordTen(log);
  SealedLogFixture other;
  const SealCheck check = VerifySeal(log.Log(), other.Keys().Key());
  EXPECT_EQ(check.outcome, SealCheck::Outcome::WrongKey) << check.message;
  EXPECT_EQ(ExitStatusOf(check), 2);
  // Without a key the seal's own is taken, and the message says so.
  const SealCheck own = VerifySeal(log.Log(), std::nullopt);
  EXPECT_EQ(own.outcome, SealCheck::Outcome::Intact);
  EXPECT_NE(own.message.find("key written in the seal"), std::string::npos);
}

TEST(SealVerifier, ALogWithoutASealSaysSo) {
  SealedLogFixture log;
  RecordTen(log);
  std::filesystem::remove(log.Seal());
  const SealCheck check = VerifySeal(log.Log(), std::nullopt);
  EXPECT_EQ(check.outcome, SealCheck::Outcome::NoSeal);
  EXPECT_EQ(ExitStatusOf(check), 2);
  EXPECT_NE(check.message.find("has no seal"), std::string::npos);
}

// The seal of a log opened in the window: checked off the window's thread once the log is
// replayed, and said after the replay's text in the status line, with the whole finding in the
// line's tooltip. A log without a seal says nothing of one, however it is opened; a finding for
// a log no longer shown never lands.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>
#include <memory>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "tests/support/EventWait.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/WholeFile.h"
#include "ui/RS_23.h"
#include "ui/ShownLogSeal.h"
#include "ui/StatusLine.h"

namespace {

const std::string kDay =
    "VELMO - Temperature saving:  12/11/26\r\n\r\n"
    "1\t10:00:00\t+0020.0\r\n"
    "2\t10:00:10\t+0020.5\r\n"
    "3\t10:00:20\t+0021.0\r\n";

class ReplaySeal : public LoggerFixture {
 protected:
  // The status line once the seal's check of the log shown has ended.
  QString StatusOnceChecked() {
    EXPECT_TRUE(WaitUntil([this] { return !form->ShownSeal().Checking(); }, kPatienceMs));
    form->ShowStatus();
    return form->Status().Text();
  }
};

// Today's logs have no seal: the line reads as it always has, and so does its tooltip.
TEST_F(ReplaySeal, AnUnsealedLogSaysNothingOfASeal) {
  WriteFile(dir.File("day.txt"), kDay);
  const QString line = QStringLiteral("Replay of day.txt · 3 points");
  {
    SCOPED_TRACE("File > Open");
    StartWindow();
    dialogs.fileAnswers = {QString::fromStdString(dir.File("day.txt"))};
    form->Otwrz1->trigger();
    EXPECT_EQ(StatusOnceChecked(), line);
    EXPECT_EQ(form->Status().Label().toolTip(), line);
    EXPECT_EQ(form->ShownSeal().Message(), QString());
  }
  {
    SCOPED_TRACE("named at start");
    CloseWindow();
    form = StartLogger(dialogs, TheClock(), dir.File("day.txt"));
    EXPECT_EQ(StatusOnceChecked(), line);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text.toStdString();
  }
}

SealCheck Found(SealCheck::Outcome outcome, uint64_t record, const std::string& message) {
  SealCheck check;
  check.outcome = outcome;
  check.record = record;
  check.message = message;
  return check;
}

// What the window says of each finding; the words of the log before go as another is checked.
TEST(ShownLogSealWords, SaysEachFindingAndForgetsTheLogBefore) {
  const struct {
    SealCheck check;
    const char* words;
    const char* message;
  } cases[] = {
      {Found(SealCheck::Outcome::Intact, 0, "All 3 records are as sealed."), "sealed, intact",
       "All 3 records are as sealed."},
      {Found(SealCheck::Outcome::Altered, 12, "Record 12 was changed after it was sealed."),
       "altered at record 12", "Record 12 was changed after it was sealed."},
      {Found(SealCheck::Outcome::WrongKey, 0, "The seal was made with another key."),
       "seal key does not fit", "The seal was made with another key."},
      {Found(SealCheck::Outcome::NoSeal, 0, "The log has no seal beside it."), "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.check.message);
    int changes = 0;
    ShownLogSeal seal(
        nullptr, [&changes] { ++changes; }, [&c](const std::string&) { return c.check; });
    seal.Check("day.txt");
    ASSERT_TRUE(WaitUntil([&seal] { return !seal.Checking(); }));
    EXPECT_EQ(seal.Words(), QString::fromUtf8(c.words));
    EXPECT_EQ(seal.Message(), QString::fromUtf8(c.message));
    EXPECT_EQ(changes, seal.Words().isEmpty() ? 0 : 1);
    // Another log opened: nothing is said of it until its own check has ended.
    seal.Check("other.txt");
    EXPECT_EQ(seal.Words(), QString());
    seal.Drop();
    EXPECT_EQ(seal.Words(), QString());
  }
}

// The line has room for the few words; the tooltip carries the whole finding under the line.
TEST(ShownLogSealWords, TheTooltipCarriesTheWholeFinding) {
  QStatusBar bar;
  StatusLine line(&bar);
  StatusFacts facts;
  facts.replay = true;
  facts.replayedLog = QStringLiteral("day.txt");
  facts.points = 3;
  facts.seal = QStringLiteral("altered at record 2");
  facts.sealMessage = QStringLiteral("Record 2 was changed after it was sealed: it reads +0020.6.");
  line.Show(StatusTextOf(facts), false);
  EXPECT_EQ(line.Text(), QStringLiteral("Replay of day.txt · 3 points · altered at record 2"));
  EXPECT_EQ(
      line.Label().toolTip(),
      QStringLiteral("Replay of day.txt · 3 points · altered at record 2\n") + facts.sealMessage);
  // The same line with another finding under it is shown anew.
  facts.sealMessage = QStringLiteral("Record 2 was removed.");
  line.Show(StatusTextOf(facts), false);
  EXPECT_TRUE(line.Label().toolTip().endsWith(facts.sealMessage));
}

}  // namespace

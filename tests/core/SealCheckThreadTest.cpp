// The seal's check off the window's thread: a finding comes on the channel for the log asked
// for last, and never for a log asked for before it or dropped, however the checks overlap.
#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/SealCheckThread.h"
#include "tests/support/TempDir.h"

namespace {

// The next finding handed out, waiting up to ten seconds for the channel; nothing when none came.
std::optional<SealFinding> NextFinding(SealCheckThread& checks) {
  pollfd done{checks.WakeFd(), POLLIN, 0};
  for (int waited = 0; waited < 100; ++waited) {
    if (poll(&done, 1, 100) > 0) {
      if (auto finding = checks.Take()) return finding;
    }
  }
  return std::nullopt;
}

// A check that holds the first log it is given until the test lets it go, and says when it has
// begun and ended; the others pass at once.
struct HeldCheck {
  std::promise<void> begun;
  std::promise<void> release;
  std::promise<void> ended;
  std::shared_future<void> released = release.get_future().share();
  std::string held;

  SealCheckThread::Check Check() {
    return [this](const std::string& logPath) {
      SealCheck check;
      check.message = "checked " + logPath;
      if (logPath == held) {
        begun.set_value();
        released.wait();
        ended.set_value();
      }
      return check;
    };
  }
};

TEST(SealCheckThread, FindsWhatTheSealOfARealLogSays) {
  TempWorkDir dir;
  const std::string log = dir.File("qez1-2026-12-12_14-05-09.txt");
  std::ofstream(log, std::ios::binary) << "VELMO - Temperature saving:  12/12/26\r\n\r\n"
                                       << "1\t14:05:09\t+0023.4\r\n";
  SealCheckThread checks;
  EXPECT_FALSE(checks.Checking());
  checks.Start(log);
  EXPECT_TRUE(checks.Checking());
  const std::optional<SealFinding> finding = NextFinding(checks);
  ASSERT_TRUE(finding);
  EXPECT_EQ(finding->logPath, log);
  EXPECT_EQ(finding->check.outcome, SealCheck::Outcome::NoSeal) << finding->check.message;
  EXPECT_FALSE(checks.Checking());
  EXPECT_FALSE(checks.Take()) << "a finding is handed out once";
}

// A log opened while the one before is still being checked: only the second's finding comes.
TEST(SealCheckThread, AFindingForALogNoLongerShownNeverLands) {
  for (const bool dropFirst : {false, true}) {
    SCOPED_TRACE(dropFirst ? "dropped, then another log" : "another log at once");
    HeldCheck held;
    held.held = "first.txt";
    SealCheckThread checks(held.Check());
    checks.Start("first.txt");
    held.begun.get_future().wait();
    if (dropFirst) {
      checks.Drop();
      EXPECT_FALSE(checks.Checking());
    }
    checks.Start("second.txt");
    held.release.set_value();
    held.ended.get_future().wait();
    const std::optional<SealFinding> finding = NextFinding(checks);
    ASSERT_TRUE(finding);
    EXPECT_EQ(finding->logPath, "second.txt");
    EXPECT_EQ(finding->check.message, "checked second.txt");
    EXPECT_FALSE(checks.Take());
  }
}

// Dropped with nothing after it: the finding of the log let go is never handed out, even once
// the check has ended; the next check's is.
TEST(SealCheckThread, ADroppedCheckHandsOutNothing) {
  HeldCheck held;
  held.held = "shown.txt";
  SealCheckThread checks(held.Check());
  checks.Start("shown.txt");
  held.begun.get_future().wait();
  checks.Drop();
  held.release.set_value();
  held.ended.get_future().wait();
  // The thread checks in order: a finding of the dropped log would be handed out before this.
  checks.Start("next.txt");
  const std::optional<SealFinding> finding = NextFinding(checks);
  ASSERT_TRUE(finding);
  EXPECT_EQ(finding->logPath, "next.txt");
}

// A check that fails outright leaves the log unsealed in the window's eyes and says why.
TEST(SealCheckThread, ACheckThatThrowsIsAFindingOfNoSeal) {
  SealCheckThread checks(
      [](const std::string&) -> SealCheck { throw std::runtime_error("out of memory"); });
  checks.Start("big.txt");
  const std::optional<SealFinding> finding = NextFinding(checks);
  ASSERT_TRUE(finding);
  EXPECT_EQ(finding->check.outcome, SealCheck::Outcome::NoSeal);
  EXPECT_EQ(finding->check.message, "The seal of big.txt could not be checked: out of memory");
}

}  // namespace

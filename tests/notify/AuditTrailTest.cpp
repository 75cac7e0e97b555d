// The audit trail's words: each kind's line with its fields, values that would break a line
// escaped, which settings a reading takes up changed, the login name chosen, and the trail's
// rules for the program's start and end.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/LogFile.h"
#include "notify/AuditLines.h"
#include "notify/AuditTrail.h"
#include "notify/EventsWriter.h"
#include "notify/LoginName.h"
#include "notify/MeasuringSettings.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LocalDate.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

namespace {

// A DateTime counts days, so the tests below add n seconds as n / 86400. The time is local, which
// is why the expected lines can spell out 09:12:05 whatever the machine's zone.
const DateTime kAt = LocalDateTime(2026, 12, 13, 9, 12, 5);

// The line is built while the table is filled, so a case holds finished text and the loop only
// compares it; `what` names the case when it fails.
struct LineCase {
  const char* what;
  std::string line;
  const char* expected;
};

TEST(AuditLines, EachKindItsFieldsAfterTheTimeKindAndUser) {
  // A line is fields parted by single TABs and closed by one line end. Values reach SettingLine as
  // text, and "-" in the window length's case stands for a length that was not there before.
  const LineCase cases[] = {
      {"threshold", SettingLine(kAt, "anna", AuditedSetting::HighThreshold, "25", "30"),
       "2026-12-13 09:12:05\tSETTING\tanna\thigh-threshold\t25\t30\n"},
      {"alarm box", SettingLine(kAt, "anna", AuditedSetting::Alarm, "off", "on"),
       "2026-12-13 09:12:05\tSETTING\tanna\talarm\toff\ton\n"},
      {"low threshold", SettingLine(kAt, "anna", AuditedSetting::LowThreshold, "-5", "-12"),
       "2026-12-13 09:12:05\tSETTING\tanna\tlow-threshold\t-5\t-12\n"},
      {"interval", SettingLine(kAt, "anna", AuditedSetting::Interval, "0", "90"),
       "2026-12-13 09:12:05\tSETTING\tanna\tinterval\t0\t90\n"},
      {"show graph", SettingLine(kAt, "anna", AuditedSetting::ShowGraph, "on", "off"),
       "2026-12-13 09:12:05\tSETTING\tanna\tshow-graph\ton\toff\n"},
      {"floating", SettingLine(kAt, "anna", AuditedSetting::Floating, "off", "on"),
       "2026-12-13 09:12:05\tSETTING\tanna\tfloating\toff\ton\n"},
      {"window length", SettingLine(kAt, "anna", AuditedSetting::WindowLength, "-", "100"),
       "2026-12-13 09:12:05\tSETTING\tanna\twindow-length\t-\t100\n"},
      {"hold", HoldLine(kAt, "anna"), "2026-12-13 09:12:05\tHOLD\tanna\n"},
      {"resume", ResumeLine(kAt, "anna"), "2026-12-13 09:12:05\tRESUME\tanna\n"},
      {"saved as", SavedAsLine(kAt, "anna", "qez1.txt", "/srv/cold room/week 50.txt"),
       "2026-12-13 09:12:05\tSAVED-AS\tanna\tqez1.txt\t/srv/cold room/week 50.txt\n"},
      {"start", ProgramStartLine(kAt, "anna", "1.4.0"),
       "2026-12-13 09:12:05\tPROGRAM-START\tanna\t1.4.0\n"},
      {"end by close", ProgramEndLine(kAt, "anna", "1.4.0", ProgramEnding::Closed),
       "2026-12-13 09:12:05\tPROGRAM-END\tanna\t1.4.0\tclose\n"},
      {"end by signal", ProgramEndLine(kAt, "anna", "1.4.0", ProgramEnding::Signal),
       "2026-12-13 09:12:05\tPROGRAM-END\tanna\t1.4.0\tsignal\n"},
  };
  for (const LineCase& c : cases) EXPECT_EQ(c.line, c.expected) << c.what;
}

// Names come from the user and the system: a TAB or a line end in one must not split its line,
// and a backslash stays apart from the escapes; text in UTF-8 stays as it is.
TEST(AuditLines, ValuesThatWouldBreakALineAreEscaped) {
  // Without the doubled backslash, C:\logs\t1.txt would read back with a TAB where its \t stands;
  // doubled, it is written C:\\logs\\t1.txt. Control bytes without a short escape become \x and
  // two hex digits, so byte 7 is \x07. The string with a NUL inside is given its length, 5, since
  // a plain literal would end at that NUL.
  const LineCase cases[] = {
      {"tab and line ends", SavedAsLine(kAt, "anna", "qez1.txt", "a\tb\nc\rd.txt"),
       "2026-12-13 09:12:05\tSAVED-AS\tanna\tqez1.txt\ta\\tb\\nc\\rd.txt\n"},
      {"backslash, and one before a t",
       SavedAsLine(kAt, "anna", "C:\\logs\\t1.txt", "back\\slash\\"),
       "2026-12-13 09:12:05\tSAVED-AS\tanna\tC:\\\\logs\\\\t1.txt\tback\\\\slash\\\\\n"},
      {"other control bytes", SavedAsLine(kAt, "anna", std::string("nul\0x", 5), "bell\a\x1b\x7f"),
       "2026-12-13 09:12:05\tSAVED-AS\tanna\tnul\\x00x\tbell\\x07\\x1b\\x7f\n"},
      {"utf-8", SavedAsLine(kAt, "zoë", "qez1.txt", "Kühlraum Woche 50.txt"),
       "2026-12-13 09:12:05\tSAVED-AS\tzoë\tqez1.txt\tKühlraum Woche 50.txt\n"},
      {"a user name with a tab", HoldLine(kAt, "ann\ta"), "2026-12-13 09:12:05\tHOLD\tann\\ta\n"},
      {"a user name with a line end", ProgramStartLine(kAt, "ann\na", "1.4.0"),
       "2026-12-13 09:12:05\tPROGRAM-START\tann\\na\t1.4.0\n"},
  };
  for (const LineCase& c : cases) EXPECT_EQ(c.line, c.expected) << c.what;
}

// The starting point of every case below: the old values they expect ("25", "22", "100") come from
// here. What is not set keeps its default, which the cases show as "off" for the switches and "0"
// for the interval.
MeasuringSettings Design() {
  MeasuringSettings s;
  s.high = 25;
  s.low = 22;
  s.windowLength = 100;
  return s;
}

// `now` is the reading's settings, and `changes` what TakeSettings must return for them against
// Design(): setting, old text, new text, in that order.
struct TakeCase {
  const char* what;
  MeasuringSettings now;
  std::vector<SettingChange> changes;
};

// Each setting against the design's, then several at once in their order.
TEST(MeasuringSettingsTaken, WhatDiffersFromTheLastReadingInItsOrder) {
  // Each case changes a fresh Design(), so nothing set for one case reaches the next.
  auto with = [](auto change) {
    MeasuringSettings s = Design();
    change(s);
    return s;
  };
  using S = AuditedSetting;
  const TakeCase cases[] = {
      {"nothing", Design(), {}},
      {"alarm on", with([](auto& s) { s.alarmOn = true; }), {{S::Alarm, "off", "on"}}},
      {"high", with([](auto& s) { s.high = 30; }), {{S::HighThreshold, "25", "30"}}},
      {"low below zero", with([](auto& s) { s.low = -3; }), {{S::LowThreshold, "22", "-3"}}},
      {"interval",
       with([](auto& s) { s.intervalSeconds = 2147483; }),
       {{S::Interval, "0", "2147483"}}},
      {"show graph", with([](auto& s) { s.showGraph = true; }), {{S::ShowGraph, "off", "on"}}},
      {"floating, the length as it was",
       with([](auto& s) { s.floating = true; }),
       {{S::Floating, "off", "on"}}},
      {"floating with a new length",
       with([](auto& s) {
         // Both change within one reading: the switch is reported first, then the length, because
         // the window goes by it from this same reading on.
         s.floating = true;
         s.windowLength = 60;
       }),
       {{S::Floating, "off", "on"}, {S::WindowLength, "100", "60"}}},
      {"a length the growing window does not go by",
       with([](auto& s) { s.windowLength = 60; }),
       {}},
      {"several",
       with([](auto& s) {
         // The graph is set first here, yet the alarm leads the expected list: the order is
         // TakeSettings' own, whatever was changed first.
         s.showGraph = true;
         s.low = 20;
         s.alarmOn = true;
         s.intervalSeconds = 15;
       }),
       {{S::Alarm, "off", "on"},
        {S::LowThreshold, "22", "20"},
        {S::Interval, "0", "15"},
        {S::ShowGraph, "off", "on"}}},
  };
  for (const TakeCase& c : cases) {
    // TakeSettings also updates `taken`, so a second call with the same settings finds nothing
    // left to report. Each case needs its own copy for that reason.
    MeasuringSettings taken = Design();
    EXPECT_EQ(TakeSettings(taken, c.now), c.changes) << c.what;
    EXPECT_TRUE(TakeSettings(taken, c.now).empty()) << c.what << ": taken once";
  }
}

// The floating window's length counts when the chart goes by it; one the field does not hold
// (no whole number above zero) is never taken, and the last taken stays.
TEST(MeasuringSettingsTaken, TheWindowLengthWhenTheFloatingWindowGoesByIt) {
  MeasuringSettings taken = Design();
  taken.windowLength.reset();  // the field held no length when measuring began
  MeasuringSettings now = taken;
  now.floating = true;
  using S = AuditedSetting;
  // Neither side has a length yet, so only the switch is reported.
  EXPECT_EQ(TakeSettings(taken, now), (std::vector<SettingChange>{{S::Floating, "off", "on"}}));
  now.windowLength = 30;
  EXPECT_EQ(TakeSettings(taken, now), (std::vector<SettingChange>{{S::WindowLength, "-", "30"}}));
  // An emptied field reports nothing and does not wipe the 30 taken before; the last step relies
  // on that.
  now.windowLength.reset();
  EXPECT_TRUE(TakeSettings(taken, now).empty());
  now.floating = false;
  // The new 45 arrives as floating goes off, so it is not reported and not taken either: `taken`
  // still holds 30.
  now.windowLength = 45;
  EXPECT_EQ(TakeSettings(taken, now), (std::vector<SettingChange>{{S::Floating, "on", "off"}}));
  now.floating = true;
  // Back on, the length is compared with the 30 last taken, not with the empty field or the 45
  // seen in between, hence "30" to "45".
  EXPECT_EQ(TakeSettings(taken, now), (std::vector<SettingChange>{{S::Floating, "off", "on"},
                                                                  {S::WindowLength, "30", "45"}}));
}

TEST(LoginName, TheAccountThenLognameThenUserThenTheUid) {
  // A null and an empty name count alike: each is passed over for the next source. The uid, as
  // decimal digits, is the last resort.
  const struct {
    const char* account;
    const char* logname;
    const char* user;
    const char* chosen;
  } cases[] = {
      {"anna", "bob", "carl", "anna"},
      {nullptr, "bob", "carl", "bob"},
      {"", "bob", "carl", "bob"},
      {nullptr, nullptr, "carl", "carl"},
      {nullptr, "", "carl", "carl"},
      {nullptr, nullptr, nullptr, "1234"},
      {"", "", "", "1234"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseLoginName(c.account, c.logname, c.user, 1234), c.chosen)
        << (c.account ? c.account : "(none)") << " " << (c.logname ? c.logname : "(none)") << " "
        << (c.user ? c.user : "(none)");
  }
}

// The system's account wins over an environment that names someone else.
TEST(LoginName, TheEffectiveUsersAccountOverTheEnvironment) {
  const passwd* account = getpwuid(geteuid());
  ASSERT_NE(account, nullptr) << "the test runs as a user with an account";
  // Copied at once: getpwuid returns storage that a later lookup may overwrite.
  const std::string expected = account->pw_name;
  const char* logname = std::getenv("LOGNAME");
  // Copied before setenv, which may invalidate the pointer getenv gave.
  const std::string saved = logname ? logname : "";
  setenv("LOGNAME", "someone-else", 1);
  EXPECT_EQ(LoginName(), expected);
  // The environment belongs to the whole process, so later tests would see the changed name. A
  // variable that was unset is removed again rather than left empty. The check above is an EXPECT,
  // so this runs even when it fails.
  if (logname) {
    setenv("LOGNAME", saved.c_str(), 1);
  } else {
    unsetenv("LOGNAME");
  }
}

// A run tells its end once, and only when it told its start; readings before measuring and
// after a start tell only what changed.
TEST(AuditTrailRules, AnEndOnlyAfterAStartAndOnceAndReadingsOnlyWhileMeasuring) {
  TempWorkDir dir;
  // The events file takes its name and folder from the bound log, so the trail's lines land in
  // qez1.events.txt in the temporary folder.
  LogFile.Bind("qez1.txt");
  FakeClock clock(kAt);
  EventsWriter writer;
  AuditTrail trail(clock, writer, "anna", "1.4.0");

  trail.ProgramEnded(ProgramEnding::Closed);
  MeasuringSettings changed = Design();
  changed.high = 40;
  trail.ReadingTaken(changed, kAt);
  EXPECT_FALSE(std::filesystem::exists("qez1.events.txt")) << "no start told, nothing measured";

  clock.AdvanceSeconds(1);  // start-up's boxes answered: the start is when the trail was made
  trail.ProgramStarted();
  // This sets what readings are compared with: the 40 offered before measuring left no trace, so
  // the change below still starts from 25.
  trail.MeasuringStarted(Design());
  trail.ReadingTaken(Design(), kAt + 2.0 / 86400);
  // The line carries the reading's own time, 09:12:09, though the clock stands at 09:12:06. The
  // same settings two seconds later add no line.
  trail.ReadingTaken(changed, kAt + 4.0 / 86400);
  trail.ReadingTaken(changed, kAt + 6.0 / 86400);
  clock.AdvanceSeconds(9);
  // The end is timed by the clock: 1 and 9 seconds after 09:12:05 give 09:12:15. The first ending
  // told is the one kept, so the close after it writes nothing.
  trail.ProgramEnded(ProgramEnding::Signal);
  trail.ProgramEnded(ProgramEnding::Closed);
  EXPECT_EQ(ReadFile("qez1.events.txt"),
            "2026-12-13 09:12:05\tPROGRAM-START\tanna\t1.4.0\n"
            "2026-12-13 09:12:09\tSETTING\tanna\thigh-threshold\t25\t40\n"
            "2026-12-13 09:12:15\tPROGRAM-END\tanna\t1.4.0\tsignal\n");
}

}  // namespace

// The audit trail end to end: the window measuring a simulated meter, where a user changes
// settings key by key, holds, saves the log under another name and resumes, and the real
// program ended by SIGTERM. The events files beside the logs are read back line by line.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "core/LoggerState.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/EventWait.h"
#include "tests/support/LogText.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/MeterSim.h"
#include "tests/support/TempDir.h"
#include "ui/ProgramVersion.h"
#include "ui/RS_23.h"

namespace {

using templogger::test::MeterSim;

// The effective user's account name, as the lines must name it.
std::string Account() {
  const passwd* account = getpwuid(geteuid());
  return account ? account->pw_name : "";
}

// The lines of an events file, each without its LF, or none when there is no file.
std::vector<std::string> EventsLines(const std::string& path) {
  std::vector<std::string> lines;
  std::error_code absent;
  if (!std::filesystem::exists(path, absent)) return lines;
  const std::string text = ReadFile(path);
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// A line's time and the rest after its TAB.
std::string TimeOf(const std::string& line) { return line.substr(0, line.find('\t')); }
std::string AfterTime(const std::string& line) { return line.substr(line.find('\t') + 1); }

bool HasLine(const std::string& path, const std::string& part) {
  for (const std::string& line : EventsLines(path)) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

class AuditTrailWindow : public LoggerFixture {
 protected:
  AuditTrailWindow() { UseFakeClock(kMeterShare); }
};

// What the program goes by, each change as measuring takes it up, not key by key as typed;
// a change at rest is no line; hold, saving as (a name with a TAB in it) and resume; the
// program's start and its end by Close. The lines after saving as are in the new log's events
// file.
TEST_F(AuditTrailWindow, EachChangeTakenWhileMeasuringIsALineNamingTheUser) {
  AddMeter({"--temp", "21.5"});
  StartWindow();
  form->Edit5->setText(QStringLiteral("20"));  // at rest: measuring starts with it
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(AwaitSamples(2));

  // "25" becomes "3", then "30": the alarm takes up 30 at the next reading.
  form->Edit4->selectAll();
  QTest::keyClicks(form->Edit4, QStringLiteral("30"));
  ASSERT_TRUE(WaitUntil([&] { return HasLine("qez1.events.txt", "high-threshold"); }, kPatienceMs));
  // The seconds field "0" becomes "1", then "15": 15 s from the next reading on.
  form->Edit2->selectAll();
  QTest::keyClicks(form->Edit2, QStringLiteral("15"));
  ASSERT_TRUE(WaitUntil([&] { return HasLine("qez1.events.txt", "interval"); }, kPatienceMs));
  ASSERT_TRUE(HoldUntilResting());

  const std::string saved = dir.File("cold\troom.txt");
  dialogs.fileAnswers.push_back(QString::fromStdString(saved));
  form->Zapisz1->trigger();
  ASSERT_EQ(LoggerState.LogFileName, saved)
      << dialogs.Texts(QStringLiteral("error")).join('\n').toStdString();
  form->OpenComm->click();
  ASSERT_EQ(form->OpenComm->text(), QStringLiteral("&Hold"));
  form->close();
  ASSERT_FALSE(form->isVisible());

  const std::string user = Account();
  const std::vector<std::string> before = EventsLines("qez1.events.txt");
  const std::vector<std::string> after = EventsLines(dir.File("cold\troom.events.txt"));
  std::vector<std::string> kinds;
  for (const auto* lines : {&before, &after}) {
    for (const std::string& line : *lines) kinds.push_back(AfterTime(line));
  }
  const std::string escaped = dir.File("cold\\troom.txt");
  EXPECT_EQ(kinds, (std::vector<std::string>{
                       "PROGRAM-START\t" + user + "\t" + kProgramVersion,
                       "SETTING\t" + user + "\thigh-threshold\t25\t30",
                       "SETTING\t" + user + "\tinterval\t0\t15",
                       "HOLD\t" + user,
                       "SAVED-AS\t" + user + "\tqez1.txt\t" + escaped,
                       "RESUME\t" + user,
                       "PROGRAM-END\t" + user + "\t" + kProgramVersion + "\tclose",
                   }));
  ASSERT_EQ(before.size(), 4u);

  // Every line in time order; a setting stamped with the time of the reading that took it up.
  std::vector<std::string> times;
  for (const auto* lines : {&before, &after}) {
    for (const std::string& line : *lines) times.push_back(TimeOf(line));
  }
  const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
  for (std::size_t i = 0; i < times.size(); ++i) {
    EXPECT_TRUE(stamp.match(QString::fromStdString(times[i])).hasMatch()) << times[i];
    if (i > 0) {
      EXPECT_LE(times[i - 1], times[i]);
    }
  }
  std::vector<std::string> recordTimes;
  for (const std::string& record : LogRecordLines(ReadFile(saved))) {
    recordTimes.push_back(record.substr(record.find('\t') + 1, 8));
  }
  for (const std::string& setting : {before[1], before[2]}) {
    EXPECT_NE(std::find(recordTimes.begin(), recordTimes.end(), TimeOf(setting).substr(11)),
              recordTimes.end())
        << setting << ": no reading at its time";
  }
}

// The real program, recording unattended, ended by SIGTERM as a service manager or a logout
// ends it: its start and its end, with the version and the account it runs as, whatever the
// environment says.
TEST(AuditTrailProgram, StartAndEndBySigtermWithTheVersionAndTheUser) {
  TempWorkDir work;
  MeterSim meter(METERSIM_PATH, {"--temp", "22.0"});
  ChildProgram program(
      {"env", "TEMPLOGGER_PORTS=" + meter.linkPath(), "LOGNAME=someone-else", "USER=someone-else",
       TEMPLOGGER_PATH, "--measure", "--workdir", work.Path().string()},
      ChildProgram::Errors::Read);
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::error_code absent;
        return std::filesystem::exists(work.File("qez1.txt"), absent) &&
               !LogRecordLines(ReadFile(work.File("qez1.txt"))).empty();
      },
      30000))
      << program.ReadAvailable();
  EXPECT_EQ(program.End(SIGTERM), 0) << program.ReadAvailable();

  const std::vector<std::string> lines = EventsLines(work.File("qez1.events.txt"));
  ASSERT_EQ(lines.size(), 2u) << program.ReadAvailable();
  const std::string user = Account();
  EXPECT_EQ(AfterTime(lines[0]), "PROGRAM-START\t" + user + "\t" + kProgramVersion);
  EXPECT_EQ(AfterTime(lines[1]), "PROGRAM-END\t" + user + "\t" + kProgramVersion + "\tsignal");
  EXPECT_LE(TimeOf(lines[0]), TimeOf(lines[1]));
}

}  // namespace

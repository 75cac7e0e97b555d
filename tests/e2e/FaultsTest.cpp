// End to end, when things go wrong: a meter that falls silent for a while, a meter that sends
// garbage, too little or too much, and settings files and saved logs that are cut short,
// binary or have lines of 100 kB. The real window, meter simulators on pseudo-terminals and
// real files in a temporary working directory; the cycle's waits run ten times faster than real.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/TemperatureChart.h"
#include "core/LoggerState.h"
#include "files/SettingsFile.h"
#include "tests/support/EventWait.h"
#include "tests/support/LogText.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/SentReplyLine.h"
#include "ui/ColorBox.h"
#include "ui/RS_23.h"

// Failures show texts as their UTF-8 bytes, escaped, rather than as a list of 16-bit units.
static void PrintTo(const QString& text, std::ostream* os) {
  *os << testing::PrintToString(text.toStdString());
}

namespace {

// Bytes as the window turns them into text: embedded NULs included.
QString Local8Bit(const std::string& bytes) {
  return QString::fromLocal8Bit(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

const QRegularExpression kTimeText(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
constexpr char kLogHeaderStart[] = "VELMO - Temperature saving:  ";

// Where the records of a log start: after the header line and its empty line.
std::size_t RecordsStart(const std::string& log) {
  if (log.rfind(kLogHeaderStart, 0) != 0) return std::string::npos;
  const std::size_t end = log.find("\r\n\r\n");
  return end == std::string::npos ? end : end + 4;
}

struct LogRecord {
  std::string number, time, reading;
};

// The records of a log whose readings hold no line end.
std::vector<LogRecord> Records(const std::string& log) {
  std::vector<LogRecord> records;
  std::size_t start = RecordsStart(log);
  while (start != std::string::npos && start < log.size()) {
    const std::size_t end = log.find("\r\n", start);
    if (end == std::string::npos) break;
    const std::string line = log.substr(start, end - start);
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || line.size() < tab + 10) {
      records.push_back({line, "", ""});
    } else {
      records.push_back({line.substr(0, tab), line.substr(tab + 1, 8), line.substr(tab + 10)});
    }
    start = end + 2;
  }
  return records;
}

// The log is the header and exactly the records numbered 1 on with these readings, each
// "number TAB hh:mm:ss TAB reading CR LF" with the reading's bytes as they are, whatever
// they hold (TABs and line ends included).
testing::AssertionResult LogHolds(const std::string& log,
                                  const std::vector<std::string>& readings) {
  std::size_t pos = RecordsStart(log);
  if (pos == std::string::npos) return testing::AssertionFailure() << "no header in the log";
  for (std::size_t i = 0; i < readings.size(); ++i) {
    const std::string number = std::to_string(i + 1) + "\t";
    const std::string tail = "\t" + readings[i] + "\r\n";
    const std::string time = log.substr(std::min(pos + number.size(), log.size()), 8);
    if (log.compare(pos, number.size(), number) != 0 ||
        !kTimeText.match(QString::fromStdString(time)).hasMatch() ||
        log.compare(pos + number.size() + 8, tail.size(), tail) != 0) {
      return testing::AssertionFailure()
             << "record " << i + 1 << " is not "
             << testing::PrintToString(number + "hh:mm:ss" + tail)
             << "; the log from there: " << testing::PrintToString(log.substr(pos, 40));
    }
    pos += number.size() + 8 + tail.size();
  }
  if (pos != log.size()) {
    return testing::AssertionFailure() << "more after record " << readings.size() << ": "
                                       << testing::PrintToString(log.substr(pos, 40));
  }
  return testing::AssertionSuccess();
}

// The replies a simulator run with --verbose has sent, from its "tx" lines.
std::vector<std::string> SentReplies(const std::string& verboseLog) {
  std::vector<std::string> replies;
  std::size_t start = 0;
  while (start < verboseLog.size()) {
    std::size_t end = verboseLog.find('\n', start);
    if (end == std::string::npos) end = verboseLog.size();
    const std::string line = verboseLog.substr(start, end - start);
    start = end + 1;
    std::string bytes;
    if (!DecodeSentLine(line, bytes)) continue;
    replies.push_back(bytes);
  }
  return replies;
}

// What the logger's reads take off the line when each read comes after its query's reply
// has arrived: whatever is waiting, at most 65 bytes, so the rest of a longer reply comes
// first in the next read, ahead of the next reply.
std::vector<std::string> ReadsOf(const std::vector<std::string>& replies) {
  std::vector<std::string> reads;
  std::string waiting;
  for (const std::string& reply : replies) {
    waiting += reply;
    const std::size_t n = std::min<std::size_t>(waiting.size(), 65);
    reads.push_back(waiting.substr(0, n));
    waiting.erase(0, n);
  }
  return reads;
}

// ---- The meter misbehaving while measuring ----

class MeterFaults : public LoggerFixture {
 protected:
  MeterFaults() { UseFakeClock(kMeterShare); }

  // The meter as the only port of the system.
  void Start(std::vector<std::string> meterArgs) {
    AddMeter(std::move(meterArgs));
    StartWindow().CheckBox1->setChecked(true);
  }
};

// The simulator skips queries by number, and answers every other one at once, so the worker
// (which beeps only when nothing at all has arrived in its reply wait) beeps exactly once for
// each of the ten skipped queries: no bound is needed.
TEST_F(MeterFaults, SilentForTenCyclesBeepsTenTimesAndGoesOnNumberedOn) {
  // Query 1 is Connect's, 2 and 3 the first two cycles'; cycles 3 to 12 go unanswered. The
  // temperature follows the simulator's wave, so the display has a reading of its own to keep.
  Start({"--silent-queries", "4:10"});
  ASSERT_TRUE(ConnectAndMeasure());

  // The first beep comes after the second sample has been shown.
  ASSERT_TRUE(WaitUntil([&] { return dialogs.beeps >= 1; }, 15000));
  const std::string logAtSilence = ReadFile("qez1.txt");
  const std::vector<LogRecord> before = Records(logAtSilence);
  ASSERT_EQ(before.size(), 2u);
  const QString lastShown = QString::fromLatin1(before[1].reading);
  for (int beep = 1; beep <= 10; ++beep) {
    ASSERT_TRUE(WaitUntil([&] { return dialogs.beeps >= beep; }, 10000)) << "beep " << beep;
    EXPECT_EQ(LoggerState.SampleCount, 2) << "at beep " << beep;
    EXPECT_EQ(form->Edit3->text(), lastShown) << "at beep " << beep;
    EXPECT_EQ(ReadFile("qez1.txt"), logAtSilence) << "at beep " << beep;
  }

  ASSERT_TRUE(AwaitSamples(4));
  ASSERT_TRUE(HoldUntilResting());
  EXPECT_EQ(dialogs.beeps, 10);
  EXPECT_TRUE(dialogs.Texts("error").isEmpty());

  const std::vector<LogRecord> records = Records(ReadFile("qez1.txt"));
  ASSERT_EQ(records.size(), static_cast<std::size_t>(LoggerState.SampleCount));
  const QRegularExpression reading(QStringLiteral("^[+-]\\d{4}\\.\\d$"));
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i + 1));
    EXPECT_EQ(records[i].number, std::to_string(i + 1));
    ASSERT_TRUE(kTimeText.match(QString::fromStdString(records[i].time)).hasMatch());
    EXPECT_TRUE(reading.match(QString::fromStdString(records[i].reading)).hasMatch())
        << records[i].reading;
  }
  // The silence is in the times, not in the numbers: eleven cycles of at least 1.95 s lie
  // between records 2 and 3, one cycle between the others.
  const auto gap = [&](std::size_t i) {
    return (SecondsOfDay(records[i].time) - SecondsOfDay(records[i - 1].time) + 86400) % 86400;
  };
  EXPECT_GE(gap(2), 20);
  EXPECT_LE(gap(1), 5);
  EXPECT_LE(gap(3), 5);
  EXPECT_EQ(form->Edit3->text(), QString::fromLatin1(records.back().reading));
  EXPECT_EQ(form->Series1->dataCount(), static_cast<int>(records.size()));
}

struct ReplyCase {
  const char* name;
  std::vector<std::string> meterArgs;
  const char* model;  // as Connect names it
  // What the simulator sends for each query, from its documented reply format; empty where
  // only its --verbose log tells (noise).
  std::string reply;
  // The first readings and values, worked out by hand from that reply; empty for noise.
  std::vector<std::string> readings;
  std::vector<double> values;
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class MeterReplies : public MeterFaults, public testing::WithParamInterface<ReplyCase> {};

// Whatever arrives is counted, logged and shown as it came; nothing is refused while
// measuring, nothing is lost and nothing stops the worker.
TEST_P(MeterReplies, EveryReadWithBytesIsCountedLoggedAndShownAsReceived) {
  const ReplyCase& c = GetParam();
  std::vector<std::string> args = c.meterArgs;
  args.push_back("--verbose");
  Start(args);
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, QString::fromLatin1(c.model));

  ASSERT_TRUE(AwaitSamples(3));
  ASSERT_TRUE(HoldUntilResting());
  const int count = LoggerState.SampleCount;

  const std::vector<std::string> sent = SentReplies(Meter().stderrText());
  // Connect's query and one a cycle, each answered.
  ASSERT_EQ(sent.size(), static_cast<std::size_t>(count) + 1) << Meter().stderrText();
  if (!c.reply.empty()) {
    for (const std::string& reply : sent) ASSERT_EQ(reply, c.reply);
  }
  // The first read was Connect's. None of these replies holds a NUL, and no model's fix-up
  // changes them (KAV-5xx has none; P-310's moves columns 6 and 7, which "+00" lacks).
  const std::vector<std::string> reads = ReadsOf(sent);
  std::vector<std::string> readings;
  for (std::size_t i = 1; i < reads.size(); ++i) readings.push_back(reads[i].substr(0, 7));
  for (std::size_t i = 0; i < c.readings.size(); ++i) {
    EXPECT_EQ(readings[i], c.readings[i]) << "reading " << i + 1;
    EXPECT_DOUBLE_EQ(form->Series1->data()->at(static_cast<int>(i))->value, c.values[i])
        << "value " << i + 1;
  }

  EXPECT_TRUE(LogHolds(ReadFile("qez1.txt"), readings));
  EXPECT_EQ(form->Edit3->text(), QString::fromLatin1(readings.back()));
  EXPECT_EQ(form->Series1->dataCount(), count);
  EXPECT_EQ(dialogs.beeps, 0);
  EXPECT_TRUE(dialogs.Texts("error").isEmpty()) << dialogs.Texts("error").join('\n').toStdString();
}

std::string LongReply() {
  std::string reply = "+0023.4";
  while (reply.size() < 99) reply += static_cast<char>('0' + (reply.size() - 7) % 10);
  return reply + "\r";
}

INSTANTIATE_TEST_SUITE_P(
    Replies, MeterReplies,
    testing::Values(
        // With this seed the first burst of noise has "." in column 6, so Connect accepts it
        // as a KAV-5xx. The later bursts hold TABs, a CR and bytes above 127.
        ReplyCase{"Noise", {"--noise", "--seed", "41"}, "KAV-5xx", "", {}, {}},
        // The reply cleared before each read: only the three bytes, nothing of an older reply.
        ReplyCase{"Short",
                  {"--temp", "23.4", "--short", "3"},
                  "P-310",
                  "+00",
                  {"+00", "+00", "+00"},
                  {0, 0, 0}},
        // 100 bytes: Connect reads the first 65, so the first cycle's read starts with the 35
        // left over (at offset 65: "8901234...") and goes on into the next reply; from then
        // on each read starts 65 bytes further along the stream of replies.
        ReplyCase{"Long",
                  {"--temp", "23.4", "--long", "100"},
                  "KAV-5xx",
                  LongReply(),
                  {"8901234", "3456789", "8901\r+0"},
                  {8901234, 3456789, 8901}}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// ---- Damaged files ----

class DamagedFiles : public LoggerFixture {};

const std::string kSettingsHeader = "VELMO - Temperature logger. Configuration file";

std::string SettingsLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Bytes of every value but LF, from `first` on.
std::string Binary(std::size_t length, int first) {
  std::string bytes;
  for (int b = first; bytes.size() < length; ++b) {
    if (b % 256 != '\n') bytes += static_cast<char>(b % 256);
  }
  return bytes;
}

struct SettingsCase {
  const char* name;
  std::string file;
  std::string high, low;
  bool alarm, floating, draw;
  int32_t colour;
  std::string length, minutes, seconds;
  int32_t pauseMs;
  // The values refused, by line: what the message quotes and why.
  std::vector<std::pair<int, std::string>> refused;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class DamagedSettings : public DamagedFiles, public testing::WithParamInterface<SettingsCase> {};

TEST_P(DamagedSettings, WindowOpensWithWhatTheFileGivesAndNamesEachRefusedLine) {
  const SettingsCase& c = GetParam();
  WriteFile(kSettingsFileName, c.file);
  StartWindow();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->Edit4->text(), Local8Bit(c.high));
  EXPECT_EQ(form->Edit5->text(), Local8Bit(c.low));
  EXPECT_EQ(form->CheckBox3->isChecked(), c.alarm);
  EXPECT_EQ(form->CheckBox2->isChecked(), c.floating);
  EXPECT_EQ(form->CheckBox1->isChecked(), c.draw);
  EXPECT_EQ(form->ColorBox1->Selected(), c.colour);
  EXPECT_EQ(form->Edit10->text(), Local8Bit(c.length));
  EXPECT_EQ(form->Edit1->text(), Local8Bit(c.minutes));
  EXPECT_EQ(form->Edit2->text(), Local8Bit(c.seconds));
  EXPECT_EQ(LoggerState.PauseMs, c.pauseMs);

  if (c.refused.empty()) {
    EXPECT_TRUE(dialogs.shown.empty());
    return;
  }
  QString expected =
      QStringLiteral("Some settings could not be used and keep their previous values:");
  for (const auto& [line, text] : c.refused) {
    expected += QStringLiteral("\nconfig.kav, line %1: ").arg(line) + Local8Bit(text);
  }
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("error"));
  EXPECT_EQ(dialogs.shown[0].text, expected);
}

std::vector<SettingsCase> SettingsCases() {
  const std::string ones = std::string(100'000, '7');
  std::string digits;
  while (digits.size() < 100'000) digits += "1234567890";
  const std::string line2 = Binary(40, 0);
  const std::string line3 = Binary(50, 128);
  const std::string line7 = "\xC0\xFF\x80\x81\x01\x02 12";
  const std::string line8 = Binary(20, 200);
  const std::string line9 = Binary(33, 0x10);
  const std::string line10 = Binary(10, 240);
  // The design values of the fields a refused value leaves alone.
  constexpr int32_t kRed = TColors::Red;
  const std::string kHigh = "25", kLow = "22", kLength = "100";
  // How a message quotes a text: whole, a NUL shown as "?".
  auto quoted = [](std::string text) {
    std::replace(text.begin(), text.end(), '\0', '?');
    return "'" + text + "'";
  };
  const std::string notAnInteger = " is not a valid integer value";
  auto badLength = [&](const std::string& text) {
    return "The window length " + quoted(text) + " must be a whole number of minutes above zero.";
  };

  return {
      // Cut in the middle of line 9 ("12"): the fields after it read as empty.
      {"CutInTheMinutesLine",
       SettingsLines({kSettingsHeader, "30", "10", "1", "plynacy", "kresl", "16711680", "15"}) +
           "1",
       "30",
       "10",
       true,
       true,
       true,
       TColors::Blue,
       "15",
       "1",
       "",
       58000,
       {}},
      // Missing lines read as empty: no threshold and no window length, which keep their
      // design values; an empty interval part is zero and a missing colour black.
      {"CutInTheHeader",
       "VELMO - Temper",
       kHigh,
       kLow,
       false,
       false,
       false,
       TColors::Black,
       kLength,
       "",
       "",
       0,
       {{2, "''" + notAnInteger}, {3, "''" + notAnInteger}, {8, badLength("")}}},
      // Lines 2 to 10 of bytes of every kind: the boxes take them as they read, every number
      // refuses its text, quoted by its first 32 bytes (the colour by its token).
      {"BinaryLines",
       SettingsLines(
           {Binary(60, 3), line2, line3, "\x81", "\x01", "\xFF", line7, line8, line9, line10}),
       kHigh,
       kLow,
       false,
       false,
       false,
       kRed,
       kLength,
       "0",
       "0",
       0,
       {{2, quoted(line2.substr(0, 32)) + notAnInteger},
        {3, quoted(line3.substr(0, 32)) + notAnInteger},
        {7, "'\xC0\xFF\x80\x81'" + notAnInteger},
        {8, badLength(line8)},
        {9, quoted(line9.substr(0, 32)) + notAnInteger},
        {10, quoted(line10) + notAnInteger}}},
      // Each long line counts as one line; what is refused is quoted by its start only.
      {"LinesOf100kB",
       SettingsLines({kSettingsHeader, digits, "10", "1", "auto", "kresl", ones, "15",
                      "1" + std::string(100'000, '0'), "30"}),
       kHigh,
       "10",
       true,
       false,
       true,
       kRed,
       "15",
       "0",
       "30",
       28000,
       {{2, quoted(digits.substr(0, 32)) + notAnInteger},
        {7, "'" + ones.substr(0, 64) + "' is not a valid integer value"},
        {9, "'1" + std::string(31, '0') + "' is not a valid integer value"}}},
      // The message quotes the refused text whole, a NUL shown as "?" and what follows it
      // included.
      {"NulInTheSecondsLine",
       SettingsLines({kSettingsHeader, "25", "22", "0", "auto", "blank", "255", "100", "1",
                      std::string("4\0 s", 4)}),
       "25",
       "22",
       false,
       false,
       false,
       kRed,
       "100",
       "1",
       "0",
       58000,
       {{10, "'4? s' is not a valid integer value"}}},
  };
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSettings, testing::ValuesIn(SettingsCases()),
                         [](const testing::TestParamInfo<SettingsCase>& info) {
                           return std::string(info.param.name);
                         });

// A threshold with a NUL is refused with its whole text, the NUL shown as "?": from the
// settings file at start-up, and, put into the field while the program runs, at the first
// sample; the samples go on being logged and shown.
TEST_F(MeterFaults, ThresholdWithANulIsReportedWhole) {
  const std::string high(
      "3\0"
      "5",
      3);
  WriteFile(kSettingsFileName, SettingsLines({kSettingsHeader, high, "22", "1", "auto", "kresl",
                                              "255", "100", "0", "0"}));
  Start({"--temp", "20.0"});
  EXPECT_EQ(form->Edit4->text(), QStringLiteral("25"));
  EXPECT_EQ(dialogs.Texts("error"),
            QStringList{QStringLiteral("Some settings could not be used and keep their previous "
                                       "values:\nconfig.kav, line 2: '3?5' is not a valid "
                                       "integer value")});
  dialogs.shown.clear();

  form->Edit4->setText(Local8Bit(high));
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(WaitUntil([&] { return form->Series1->dataCount() >= 2; }, 15000));
  EXPECT_EQ(dialogs.Texts("error"),
            QStringList{QStringLiteral(
                "High alarm threshold: '3?5' is not a valid integer value. The alarm goes on "
                "with 25, the last valid value, until the field holds a whole number.")});
  EXPECT_EQ(form->Edit3->text(), QStringLiteral("+0020.0"));
  EXPECT_EQ(Records(ReadFile("qez1.txt")).size(), 2u);
}

const std::string kLogHeader = "VELMO - Temperature saving:  11/12/26\r\n\r\n";

std::string Rec(int count, const std::string& time, const std::string& reading) {
  return std::to_string(count) + "\t" + time + "\t" + reading + "\r\n";
}

struct ReplayPoint {
  int second;  // of the day
  double value;
};

struct ReplayCase {
  const char* name;
  std::string file;
  std::vector<ReplayPoint> points;
  std::string error;  // the message shown, as bytes; empty for none
  bool titled;        // the chart's title names the header's date
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

class DamagedLogs : public DamagedFiles, public testing::WithParamInterface<ReplayCase> {
 protected:
  void SetUp() override { StartWindow().Edit6->setText(QStringLiteral("room 4")); }
};

// The window becomes a viewer of the file; the points before a record that stops the replay
// are drawn, and why it stopped is shown in full.
TEST_P(DamagedLogs, OpenDrawsWhatTheReaderTakesAndReportsWhereItStopped) {
  const ReplayCase& c = GetParam();
  const std::string path = dir.File("damaged.txt");
  WriteFile(path, c.file);
  dialogs.fileAnswers.push_back(QString::fromStdString(path));
  form->Otwrz1->trigger();

  if (c.error.empty()) {
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text.toStdString();
  } else {
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("error"));
    EXPECT_EQ(dialogs.shown[0].text, Local8Bit(c.error));
  }
  ASSERT_EQ(form->Series1->dataCount(), static_cast<int>(c.points.size()));
  for (std::size_t i = 0; i < c.points.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    EXPECT_NEAR(DateTimeFromKey(form->Series1->data()->at(static_cast<int>(i))->key),
                c.points[i].second / 86400.0, 1e-9);
    EXPECT_DOUBLE_EQ(form->Series1->data()->at(static_cast<int>(i))->value, c.points[i].value);
  }
  if (!c.points.empty()) {
    EXPECT_DOUBLE_EQ(LoggerState.LastValue, c.points.back().value);
  }
  EXPECT_EQ(form->Chart().TitleLine(0), c.titled ? QStringLiteral("Chart from 11/12/26  room 4")
                                                 : QStringLiteral("Temperature from"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Logger.     ") + QString::fromStdString(path));
  EXPECT_EQ(LoggerState.LogFileName, path);
  EXPECT_FALSE(form->OpenComm->isEnabled());
  EXPECT_TRUE(form->Otwrz1->isEnabled());
}

std::vector<ReplayCase> ReplayCases() {
  const std::string twoRecords =
      kLogHeader + Rec(1, "10:00:00", "+0020.5") + Rec(2, "10:00:02", "-0001.5");
  const std::vector<ReplayPoint> twoPoints = {{36000, 20.5}, {36002, -1.5}};

  // Every byte value in turn, over a megabyte: the first record line (from byte 11 of a
  // round) has its time in bytes 18 to 25, control characters.
  std::string everyByte;
  for (int i = 0; i < 4096; ++i) {
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  }
  // The start of a picture: its first record line has NULs in the time's columns.
  const std::string picture =
      std::string(
          "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0\0\0\x01\0\x08\x06\0\0\0\x5C\x72\xA8\x66"
          "\0\0\x20\0IDAT",
          41) +
      std::string(8192, '\0');

  // A record of 100 kB, whose tail beyond the first 105 characters looks like records: were
  // the rest of the line taken as lines, they would give points at 23:59:59.
  std::string longRecord = "3\t10:00:04\t+0021.0";
  longRecord += std::string(105 - longRecord.size(), ' ');
  while (longRecord.size() < 100'000) longRecord += "9\t23:59:59\t-0099.0\t";
  longRecord += "\r\n";

  return {
      {"CutInTheTime", twoRecords + "3\t10:0", twoPoints, "'10:0' is not a valid time", true},
      {"CutInTheCount", twoRecords + "3", twoPoints, "'' is not a valid time", true},
      // A reading cut short is the value of what is there.
      {"CutInTheReading",
       twoRecords + "3\t10:00:04\t+002",
       {{36000, 20.5}, {36002, -1.5}, {36004, 2.0}},
       "",
       true},
      {"CutAfterTheTime", twoRecords + "3\t10:00:04\t", twoPoints, "", true},
      {"EveryByteValue",
       everyByte,
       {},
       "'" + everyByte.substr(18, 8) + "' is not a valid time",
       false},
      {"PictureWithNuls", picture, {}, "'R??\x01???\x01' is not a valid time", false},
      {"RecordOf100kB",
       twoRecords + longRecord + Rec(4, "10:00:06", "+0022.0") + Rec(5, "10:00:08", "+0023.0"),
       {{36000, 20.5}, {36002, -1.5}, {36004, 21.0}, {36006, 22.0}, {36008, 23.0}},
       "",
       true},
  };
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedLogs, testing::ValuesIn(ReplayCases()),
                         [](const testing::TestParamInfo<ReplayCase>& info) {
                           return std::string(info.param.name);
                         });

// A log that cannot be opened leaves the log drawn before it, and all that goes with it.
TEST_F(DamagedFiles, MissingLogAfterAReplayKeepsTheReplay) {
  StartWindow();
  const std::string first = dir.File("first.txt");
  WriteFile(first, kLogHeader + Rec(1, "10:00:00", "+0020.5") + Rec(2, "10:00:02", "+0021.5"));
  dialogs.fileAnswers.push_back(QString::fromStdString(first));
  form->Otwrz1->trigger();
  ASSERT_TRUE(dialogs.shown.empty());
  ASSERT_EQ(form->Series1->dataCount(), 2);
  const QString title = form->Chart().TitleLine(0);
  const QString caption = form->windowTitle();

  dialogs.fileAnswers.push_back(QString::fromStdString(dir.File("gone.txt")));
  form->Otwrz1->trigger();
  ASSERT_EQ(dialogs.Texts("error").size(), 1);
  EXPECT_TRUE(dialogs.Texts("error")[0].contains(QString::fromStdString(dir.File("gone.txt"))))
      << dialogs.Texts("error")[0].toStdString();
  EXPECT_EQ(form->Series1->dataCount(), 2);
  EXPECT_DOUBLE_EQ(form->Series1->data()->at(1)->value, 21.5);
  EXPECT_EQ(form->Chart().TitleLine(0), title);
  EXPECT_EQ(form->windowTitle(), caption);
  EXPECT_EQ(LoggerState.LogFileName, first);
  EXPECT_DOUBLE_EQ(LoggerState.LastValue, 21.5);
}

}  // namespace

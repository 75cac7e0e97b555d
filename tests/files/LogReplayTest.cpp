// Reading saved logs back for the chart: small logs written into a temporary directory,
// each with the points, header date, counts and stopping error it must give.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/ReadingValue.h"
#include "files/LocaleFormats.h"
#include "files/LogFile.h"
#include "files/LogReplay.h"
#include "tests/support/LocalDate.h"
#include "tests/support/LogFileOutcome.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TempDirTest.h"
#include "tests/support/WholeFile.h"

namespace {

namespace fs = std::filesystem;

const std::string kHeader = "VELMO - Temperature saving:  12/11/26\r\n\r\n";

// A record as the logger writes it.
std::string Rec(const std::string& count, const std::string& time, const std::string& reading) {
  return count + "\t" + time + "\t" + reading + "\r\n";
}

// x of a point: the time of day plus whole days.
double At(int hour, int minute, int second, int day = 0) {
  return day + (hour * 3600 + minute * 60 + second) / 86400.0;
}

// The y of a point whose reading is no temperature: a gap in the line.
constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

struct Point {
  double x, y;
};

// Equal values, a gap matching a gap.
bool SameY(double got, double want) { return std::isnan(want) ? std::isnan(got) : got == want; }

struct ReplayCase {
  const char* name;
  std::string content;
  std::string date;
  std::vector<Point> points;
  int recordsRead;
  bool titleSet;
  std::string error;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

class LogReplayTest : public TempDirTest {
 protected:
  ScopedLocale locale_{"C"};
};

void ExpectPoints(const ReplayResult& r, const std::vector<Point>& points) {
  ASSERT_EQ(r.xs.size(), points.size());
  ASSERT_EQ(r.ys.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    EXPECT_NEAR(r.xs[i], points[i].x, 1e-9);
    EXPECT_PRED2(SameY, r.ys[i], points[i].y);
  }
}

class LogReplay : public LogReplayTest, public testing::WithParamInterface<ReplayCase> {};

TEST_P(LogReplay, GivesThePointsAndWhereItStopped) {
  const ReplayCase& c = GetParam();
  WriteFile("log.txt", c.content);
  const ReplayResult r = ReadLogForReplay("log.txt");
  EXPECT_EQ(r.headerDate, c.date);
  ExpectPoints(r, c.points);
  EXPECT_EQ(r.recordsRead, c.recordsRead);
  EXPECT_EQ(r.titleSet, c.titleSet);
  // The last value is that of the last point: lines without one leave it alone.
  EXPECT_EQ(r.haveValue, !c.points.empty());
  EXPECT_PRED2(SameY, r.lastValue, c.points.empty() ? 0.0 : c.points.back().y);
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.error, c.error);
}

std::vector<ReplayCase> ReplayCases() {
  const std::string junk(100'000, 'j');
  std::string longLines = kHeader;
  // Lines of 100 kB cross the reader's blocks at all sorts of places.
  for (int i = 1; i <= 6; ++i) {
    longLines += std::to_string(i) + "\t10:00:0" + std::to_string(i) + "\t+0001.0" + junk + "\r\n";
  }
  std::vector<Point> longLinePoints;
  for (int i = 1; i <= 6; ++i) longLinePoints.push_back({At(10, 0, i), 1.0});

  return {
      // The TAB after the count decides where the time starts: columns 2 to 6, else 7 on.
      {"CountsOfOneToSixDigits",
       kHeader + Rec("9", "10:00:00", "+0001.0") + Rec("10", "10:00:01", "+0002.0") +
           Rec("12345", "10:00:02", "+0003.0") + Rec("100000", "10:00:03", "+0004.0"),
       "12/11/26",
       {{At(10, 0, 0), 1.0}, {At(10, 0, 1), 2.0}, {At(10, 0, 2), 3.0}, {At(10, 0, 3), 4.0}},
       4,
       true,
       ""},
      // The logger counts on past a million records: every record it wrote is read back.
      {"CountsOfSevenAndEightDigits",
       kHeader + Rec("999999", "10:00:00", "+0001.0") + Rec("1000000", "10:00:01", "+0002.0") +
           Rec("10000000", "10:00:02", "+0003.0"),
       "12/11/26",
       {{At(10, 0, 0), 1.0}, {At(10, 0, 1), 2.0}, {At(10, 0, 2), 3.0}},
       3,
       true,
       ""},
      // A long first field that is no count is no record.
      {"LongFieldNotAllDigitsStops",
       kHeader + Rec("999999", "10:00:00", "+0001.0") + Rec("12345x7", "10:00:01", "+0002.0"),
       "12/11/26",
       {{At(10, 0, 0), 1.0}},
       2,
       true,
       "'\t10:00:0' is not a valid time"},
      {"Midnight",
       kHeader + Rec("1", "23:59:58", "+0001.0") + Rec("2", "00:00:01", "+0002.0"),
       "12/11/26",
       {{At(23, 59, 58), 1.0}, {At(0, 0, 1, 1), 2.0}},
       2,
       true,
       ""},
      {"ClockSetBackMovesTheRestOneDayOn",
       kHeader + Rec("1", "10:00:00", "+0001.0") + Rec("2", "09:00:00", "+0002.0") +
           Rec("3", "09:30:00", "+0003.0") + Rec("4", "09:59:59", "+0004.0"),
       "12/11/26",
       {{At(10, 0, 0), 1.0},
        {At(9, 0, 0, 1), 2.0},
        {At(9, 30, 0, 1), 3.0},
        {At(9, 59, 59, 1), 4.0}},
       4,
       true,
       ""},
      // Times alone cannot show a gap of days: a later time of day stays on the same day.
      {"GapOfDaysCountsOnlyWhenTheTimeIsEarlier",
       kHeader + Rec("1", "10:00:00", "+0001.0") + Rec("2", "11:00:00", "+0002.0") +
           Rec("3", "09:00:00", "+0003.0"),
       "12/11/26",
       {{At(10, 0, 0), 1.0}, {At(11, 0, 0), 2.0}, {At(9, 0, 0, 1), 3.0}},
       3,
       true,
       ""},
      // A point at x 0: nothing is earlier than midnight.
      {"FirstPointAtMidnight",
       kHeader + Rec("1", "00:00:00", "+0001.0") + Rec("2", "00:00:00", "+0002.0") +
           Rec("3", "06:00:00", "+0003.0") + Rec("4", "05:00:00", "+0004.0"),
       "12/11/26",
       {{0.0, 1.0}, {0.0, 2.0}, {At(6, 0, 0), 3.0}, {At(5, 0, 0, 1), 4.0}},
       4,
       true,
       ""},
      {"Signs",
       kHeader + Rec("1", "10:00:00", "+0023.4") + Rec("2", "10:00:01", "-0005.2") +
           Rec("3", "10:00:02", " 0001.5") + Rec("4", "10:00:03", "x0002.5") +
           Rec("5", "10:00:04", "+  7.25"),
       "12/11/26",
       {{At(10, 0, 0), 23.4},
        {At(10, 0, 1), -5.2},
        {At(10, 0, 2), -1.5},
        {At(10, 0, 3), -2.5},
        {At(10, 0, 4), 7.25}},
       5,
       true,
       ""},
      {"NoHeaderLosesTheFirstTwoRecords",
       Rec("1", "10:00:00", "+0001.0") + Rec("2", "10:00:01", "+0002.0") +
           Rec("3", "10:00:02", "+0003.0") + Rec("4", "10:00:03", "+0004.0"),
       "",
       {{At(10, 0, 2), 3.0}, {At(10, 0, 3), 4.0}},
       2,
       true,
       ""},
      {"NoHeaderAndALongFirstLine",
       Rec("1", "10:00:00", "+0001.0 and a remark of sorts") + Rec("2", "10:00:01", "+0002.0") +
           Rec("3", "10:00:02", "+0003.0"),
       "rk of sort",
       {{At(10, 0, 2), 3.0}},
       1,
       true,
       ""},
      {"HeaderOnly", kHeader, "12/11/26", {}, 0, false, ""},
      {"HeaderLineWithoutEnd",
       "VELMO - Temperature saving:  12/11/26",
       "12/11/26",
       {},
       0,
       false,
       ""},
      {"ShortDateLine", "VELMO - Temperature saving:  1/2\r\n\r\n", "1/2", {}, 0, false, ""},
      {"EmptyFile", "", "", {}, 0, false, ""},
      {"BlankLineStops",
       kHeader + Rec("1", "10:00:00", "+0001.0") + Rec("2", "10:00:01", "+0002.0") + "\r\n" +
           Rec("3", "10:00:02", "+0003.0"),
       "12/11/26",
       {{At(10, 0, 0), 1.0}, {At(10, 0, 1), 2.0}},
       3,
       true,
       "'' is not a valid time"},
      {"TrailingBlankLineStops",
       kHeader + Rec("1", "10:00:00", "+0001.0") + "\r\n",
       "12/11/26",
       {{At(10, 0, 0), 1.0}},
       2,
       true,
       "'' is not a valid time"},
      {"LineEndingBeforeTheTimeStops",
       kHeader + Rec("1", "10:00:00", "+0001.0") + "2\t10:0\r\n",
       "12/11/26",
       {{At(10, 0, 0), 1.0}},
       2,
       true,
       "'10:0' is not a valid time"},
      {"TextThatIsNoLogStops",
       kHeader + "Dear diary, today it was warm.\r\n",
       "12/11/26",
       {},
       1,
       false,
       "'ary, tod' is not a valid time"},
      {"TimeWithTextAfterItStops",
       kHeader + Rec("1", "10:00:00", "+0001.0") + "2\t10:00:0x\t+0002.0\r\n",
       "12/11/26",
       {{At(10, 0, 0), 1.0}},
       2,
       true,
       "'10:00:0x' is not a valid time"},
      // The zeroed tail a power failure can leave: the message must survive as a C string.
      {"NulBytesStopWithTheWholeMessage",
       kHeader + Rec("1", "10:00:00", "+0001.0") + std::string(30, '\0') + "\r\n",
       "12/11/26",
       {{At(10, 0, 0), 1.0}},
       2,
       true,
       "'" + std::string(8, '?') + "' is not a valid time"},
      // A time of other than eight characters is the field up to its TAB, and the sign
      // follows that TAB: shorter formats are read as well as longer ones.
      {"ShortTimesAreReadByTheirField",
       kHeader + Rec("1", "10:00:00", "+0001.0") + Rec("2", "9:00:00", "+0002.0") +
           Rec("3", "9:5:7", "-0003.5") + Rec("123456", "9:06:00", "+0004.0"),
       "12/11/26",
       {{At(10, 0, 0), 1.0}, {At(9, 0, 0, 1), 2.0}, {At(9, 5, 7, 1), -3.5}, {At(9, 6, 0, 1), 4.0}},
       4,
       true,
       ""},
      {"LongerTimeFieldWithTrailingBlanks",
       kHeader + Rec("1", "10:00:00   ", "+0001.0") + Rec("22", "10:00:01 ", "-0002.0"),
       "12/11/26",
       {{At(10, 0, 0), 1.0}, {At(10, 0, 1), -2.0}},
       2,
       true,
       ""},
      // The whole field is quoted when it is not a time; a 12-hour time is none under C.
      {"TwelveHourTimeStopsUnderA24HourLocale",
       kHeader + Rec("1", "10:00:00", "+0001.0") + Rec("2", "02:05:09 PM", "+0002.0"),
       "12/11/26",
       {{At(10, 0, 0), 1.0}},
       2,
       true,
       "'02:05:09 PM' is not a valid time"},
      {"ControlCharacterInATimeFieldStops",
       kHeader + Rec("1", "10:00:00", "+0001.0") + Rec("2", "10:00\x01:01", "+0002.0"),
       "12/11/26",
       {{At(10, 0, 0), 1.0}},
       2,
       true,
       "'10:00\x01:01' is not a valid time"},
      // A field of eight characters keeps the fixed columns, whatever follows its TAB.
      {"EightCharacterTimeKeepsTheFixedColumns",
       kHeader + "1\t10:00:00\t\t+0001.0\r\n" + "2\t10:00:01\t+0002.0\tremark\r\n",
       "12/11/26",
       {{At(10, 0, 0), -1.0}, {At(10, 0, 1), 2.0}},
       2,
       true,
       ""},

      {"TimeWithALeadingBlank",
       kHeader + Rec("1", " 9:00:00", "+0001.0"),
       "12/11/26",
       {{At(9, 0, 0), 1.0}},
       1,
       true,
       ""},
      // No sign column (or a NUL in it): no point, and neither the day nor the last value
      // moves, though the title is set.
      {"LinesWithoutSignColumnAreSkipped",
       kHeader + Rec("1", "23:00:00", "+0001.0") + "2\t01:00:00\r\n" + "3\t01:00:00\t\r\n" +
           std::string("4\t01:00:00\t\0+0009.0\r\n", 21) + Rec("5", "23:30:00", "+0002.0") +
           "6\t23:40:00\r\n",
       "12/11/26",
       {{At(23, 0, 0), 1.0}, {At(23, 30, 0), 2.0}},
       6,
       true,
       ""},
      {"OnlyRecordWithoutSignColumnSetsTheTitle",
       kHeader + "1\t10:00:00\r\n",
       "12/11/26",
       {},
       1,
       true,
       ""},
      // Without the CR taken off, column 12 would hold it and make a point.
      {"CrBeforeLfIsNotTheSignColumn", kHeader + "1\t10:00:00\t\r\n", "12/11/26", {}, 1, true, ""},
      {"LfLineEnds",
       "VELMO - Temperature saving:  12/11/26\n\n1\t10:00:00\t+0001.0\n2\t10:00:01\t-0002.0\n",
       "12/11/26",
       {{At(10, 0, 0), 1.0}, {At(10, 0, 1), -2.0}},
       2,
       true,
       ""},
      {"MixedLineEndsAndNoEndOnTheLastRecord",
       "VELMO - Temperature saving:  12/11/26\r\n\n1\t10:00:00\t+0001.0\n2\t10:00:01\t-0002.0",
       "12/11/26",
       {{At(10, 0, 0), 1.0}, {At(10, 0, 1), -2.0}},
       2,
       true,
       ""},
      {"RecordFollowedBy100kBOfJunk",
       kHeader + Rec("1", "10:00:00", "+0001.0" + junk) + Rec("2", "10:00:01", "+0002.0"),
       "12/11/26",
       {{At(10, 0, 0), 1.0}, {At(10, 0, 1), 2.0}},
       2,
       true,
       ""},
      // Longer than the blocks the reader takes at a time.
      {"RecordFollowedByAMegabyteOfJunk",
       kHeader + Rec("1", "10:00:00", "+0001.0" + std::string(1'000'000, 'j')) +
           Rec("2", "10:00:01", "+0002.0"),
       "12/11/26",
       {{At(10, 0, 0), 1.0}, {At(10, 0, 1), 2.0}},
       2,
       true,
       ""},
      {"HeaderOf100kB",
       "VELMO - Temperature saving:  12/11/2026" + junk + "\r\n" + junk + "\r\n" +
           Rec("1", "10:00:00", "+0001.0"),
       "12/11/2026",
       {{At(10, 0, 0), 1.0}},
       1,
       true,
       ""},
      {"ManyLongLines", longLines, "12/11/26", longLinePoints, 6, true, ""},
      {"JunkLineOf100kBStops",
       kHeader + Rec("1", "10:00:00", "+0001.0") + junk + "\r\n",
       "12/11/26",
       {{At(10, 0, 0), 1.0}},
       2,
       true,
       "'jjjjjjjj' is not a valid time"},
      // A reading with no number, or one too large for a double, is no temperature: its
      // point stays, as a gap, and the days count on through it.
      {"ReadingsThatAreNoTemperatureAreGaps",
       kHeader + Rec("1", "23:59:50", "+0020.5") + Rec("2", "23:59:52", "+9e9999") +
           Rec("3", "23:59:54", "ERR") + Rec("4", "23:59:56", "-9e9999") +
           Rec("5", "00:00:02", "+") + Rec("6", "00:00:04", "-0001.5"),
       "12/11/26",
       {{At(23, 59, 50), 20.5},
        {At(23, 59, 52), kGap},
        {At(23, 59, 54), kGap},
        {At(23, 59, 56), kGap},
        {At(0, 0, 2, 1), kGap},
        {At(0, 0, 4, 1), -1.5}},
       6,
       true,
       ""},
      {"LastReadingNoTemperature",
       kHeader + Rec("1", "10:00:00", "+0020.5") + Rec("2", "10:00:02", "+  ERR"),
       "12/11/26",
       {{At(10, 0, 0), 20.5}, {At(10, 0, 2), kGap}},
       2,
       true,
       ""},
      // 8-bit bytes are kept as they are.
      {"EightBitBytes",
       "VELMO - Temperature saving:  \xB3\xB9.\xE6\r\n\xFF\r\n" + Rec("1", "10:00:00", "+0001.0") +
           "\xE9\t10:00:01\t+0002.0\r\n",
       "\xB3\xB9.\xE6",
       {{At(10, 0, 0), 1.0}, {At(10, 0, 1), 2.0}},
       2,
       true,
       ""},
  };
}

INSTANTIATE_TEST_SUITE_P(Logs, LogReplay, testing::ValuesIn(ReplayCases()),
                         [](const testing::TestParamInfo<ReplayCase>& info) {
                           return info.param.name;
                         });

// The reading takes a quicker way for the usual shapes; it must agree with ConvertReading
// to the last bit, for those and for everything else.
TEST_F(LogReplayTest, ReadingsAreWhatConvertReadingGives) {
  const char* const fields[] = {"0023.4", "0000.3", "0000.1", "9999.9", "123456", "1.2345",
                                ".12345", "12345.", "0.3000", "0.0001", "000000", "  23.4",
                                "23.4  ", "0023",   "2e+003", "1.5e2x", "12.3.4", "abcdef",
                                "-012.5", "+012.5", "......", ".",      "",       "0023.45"};
  std::string content = kHeader;
  for (const char* field : fields) content += Rec("1", "10:00:00", std::string("+") + field);
  WriteFile("log.txt", content);

  const ReplayResult r = ReadLogForReplay("log.txt");
  ASSERT_EQ(r.ys.size(), std::size(fields));
  EXPECT_EQ(r.error, "");
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    const std::string_view field = std::string_view(fields[i]).substr(0, 6);
    const double want = ConvertReading(field);
    // A field with no number in it is no temperature either way.
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(r.ys[i])) << '"' << field << '"';
    } else {
      EXPECT_EQ(r.ys[i], want) << '"' << field << '"';
    }
  }
  // Each gap keeps its reading as the record has it, for what is exported from the chart.
  std::vector<std::pair<std::size_t, std::string>> gaps;
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    if (std::isnan(r.ys[i])) gaps.emplace_back(i, std::string("+") + fields[i]);
  }
  EXPECT_FALSE(gaps.empty());
  EXPECT_EQ(r.gapReadings, gaps);
}

// A sink gets the points the vectors would hold, in order, after being told how many to
// expect; a gap's index counts the points given to it.
TEST_F(LogReplayTest, ASinkTakesThePointsInPlaceOfTheVectors) {
  struct Collect : ReplaySink {
    void Expect(std::size_t points) override {
      ++expectCalls;
      expected = points;
      takenBeforeExpect = xs.size();
    }
    void Take(double x, double y) override {
      xs.push_back(x);
      ys.push_back(y);
    }
    int expectCalls = 0;
    std::size_t expected = 0, takenBeforeExpect = 0;
    std::vector<double> xs, ys;
  };
  std::string content = kHeader;
  const char* const readings[] = {"+0021.5", "-0003.2", "ERR", "+0022.0", "+9e9999", "+0019.9"};
  const char* const times[] = {"23:59:58", "23:59:59", "00:00:00",
                               "00:00:01", "00:00:02", "00:00:03"};
  for (std::size_t i = 0; i < std::size(readings); ++i) {
    content += Rec(std::to_string(i + 1), times[i], readings[i]);
  }
  WriteFile("log.txt", content);

  const ReplayResult kept = ReadLogForReplay("log.txt");
  Collect sink;
  const ReplayResult given = ReadLogForReplay("log.txt", sink);
  EXPECT_TRUE(given.xs.empty());
  EXPECT_TRUE(given.ys.empty());
  EXPECT_EQ(given.points, kept.xs.size());
  EXPECT_EQ(kept.points, kept.xs.size());
  EXPECT_EQ(sink.xs, kept.xs);
  ASSERT_EQ(sink.ys.size(), kept.ys.size());
  for (std::size_t i = 0; i < sink.ys.size(); ++i) {
    EXPECT_TRUE(sink.ys[i] == kept.ys[i] || (std::isnan(sink.ys[i]) && std::isnan(kept.ys[i])));
  }
  EXPECT_EQ(sink.expectCalls, 1);
  EXPECT_EQ(sink.takenBeforeExpect, 0u);
  EXPECT_GE(sink.expected, sink.xs.size());
  EXPECT_EQ(given.gapReadings, kept.gapReadings);
  ASSERT_EQ(given.gapReadings.size(), 2u);
  EXPECT_EQ(given.gapReadings[0].first, 2u);
  EXPECT_TRUE(std::isnan(sink.ys[given.gapReadings[1].first]));
  EXPECT_EQ(given.lastValue, kept.lastValue);
}

// ---- Files that cannot be read ----

TEST_F(LogReplayTest, MissingFileThrowsNamingIt) {
  try {
    ReadLogForReplay("missing.txt");
    FAIL() << "no error";
  } catch (const LogFileError& e) {
    EXPECT_EQ(e.kind(), LogFileError::Kind::NotFound);
    EXPECT_STREQ(e.what(),
                 "Cannot open the log missing.txt: it was not found (deleted or moved away).");
  }
}

// What stands at the name chosen: anything but a file is refused at once, before a read that
// would wait for a writer (a named pipe) or never end (/dev/zero).
struct NotAFileCase {
  const char* name;
  std::function<bool()> make;  // puts it at "log.txt"
  std::string path;
  std::string message;
};

void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }

class LogReplayNotAFile : public LogReplayTest, public testing::WithParamInterface<NotAFileCase> {};

TEST_P(LogReplayNotAFile, IsRefusedNamingWhatItIs) {
  const NotAFileCase& c = GetParam();
  ASSERT_TRUE(c.make());
  EXPECT_EQ(OutcomeOf([&] { ReadLogForReplay(c.path); }), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LogReplayNotAFile,
    testing::Values(
        NotAFileCase{"Folder", [] { return fs::create_directory("log.txt"); }, "log.txt",
                     "Other: Cannot open the log log.txt: it is a folder, not a file."},
        NotAFileCase{"NamedPipe", [] { return mkfifo("log.txt", 0600) == 0; }, "log.txt",
                     "Other: Cannot open the log log.txt: it is a named pipe (FIFO), not a "
                     "file."},
        NotAFileCase{"LinkToAPipe",
                     [] { return mkfifo("pipe", 0600) == 0 && symlink("pipe", "log.txt") == 0; },
                     "log.txt",
                     "Other: Cannot open the log log.txt: it is a named pipe (FIFO), not a "
                     "file."},
        NotAFileCase{"LinkToDevZero", [] { return symlink("/dev/zero", "log.txt") == 0; },
                     "log.txt", "Other: Cannot open the log log.txt: it is a device, not a file."},
        NotAFileCase{"DevZero", [] { return true; }, "/dev/zero",
                     "Other: Cannot open the log /dev/zero: it is a device, not a file."}),
    [](const testing::TestParamInfo<NotAFileCase>& info) { return info.param.name; });

TEST_F(LogReplayTest, LinkToALogIsFollowed) {
  WriteFile("real.txt", kHeader + Rec("1", "10:00:00", "+0001.0"));
  ASSERT_EQ(symlink("real.txt", "log.txt"), 0);
  const ReplayResult r = ReadLogForReplay("log.txt");
  EXPECT_EQ(r.error, "");
  ExpectPoints(r, {{At(10, 0, 0), 1.0}});
}

// A pipe that runs dry without being closed: reading it fails with EAGAIN after the bytes
// that were put in, as a read error from a disk would.
class DryPipe {
 public:
  explicit DryPipe(const std::string& bytes) {
    ok_ = pipe(fds_) == 0 && fcntl(fds_[0], F_SETFL, O_NONBLOCK) == 0 &&
          write(fds_[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  ~DryPipe() {
    close(fds_[0]);
    close(fds_[1]);
  }
  DryPipe(const DryPipe&) = delete;
  DryPipe& operator=(const DryPipe&) = delete;
  bool ok() const { return ok_; }
  int readEnd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
  bool ok_ = false;
};

TEST_F(LogReplayTest, ReadErrorInTheRecordsStopsKeepingThePoints) {
  DryPipe pipe(kHeader + Rec("1", "10:00:00", "+0001.0") + Rec("2", "10:00:01", "+0002.0") +
               "3\t10:0");
  ASSERT_TRUE(pipe.ok());
  const ReplayResult r = ReadLogForReplay(pipe.readEnd(), "log.txt");
  ExpectPoints(r, {{At(10, 0, 0), 1.0}, {At(10, 0, 1), 2.0}});
  EXPECT_EQ(r.recordsRead, 3);  // the line the error fell in
  EXPECT_EQ(r.error, "Cannot read the log log.txt: " + std::string(std::strerror(EAGAIN)) + ".");
  EXPECT_EQ(r.headerDate, "12/11/26");
}

TEST_F(LogReplayTest, ReadErrorInTheHeaderThrows) {
  for (const std::string& bytes : {std::string(""), std::string("VELMO - Temperature saving:  "),
                                   std::string("VELMO - Temperature saving:  12/11/26\r\n")}) {
    SCOPED_TRACE(bytes);
    DryPipe pipe(bytes);
    ASSERT_TRUE(pipe.ok());
    EXPECT_EQ(OutcomeOf([&] { ReadLogForReplay(pipe.readEnd(), "log.txt"); }),
              "Other: Cannot read the log log.txt: " + std::string(std::strerror(EAGAIN)) + ".");
  }
}

// ---- Progress and cancel ----

constexpr std::uint64_t kBlock = 256 * 1024;  // the reader's block

// `count` records a second apart from 10:00, each line 19 bytes long and more.
std::string Records(int count) {
  std::string out;
  char line[64];
  for (int i = 0; i < count; ++i) {
    const int second = 36000 + i % 3600;
    const int length = std::snprintf(line, sizeof line, "%d\t%02d:%02d:%02d\t+%04d.%d\r\n", i + 1,
                                     second / 3600, second / 60 % 60, second % 60, i % 100, i % 10);
    out.append(line, static_cast<std::size_t>(length));
  }
  return out;
}

struct ProgressCall {
  std::uint64_t bytesRead, fileSize;
};

TEST_F(LogReplayTest, ProgressIsToldOncePerBlockUpToTheWholeFile) {
  const std::string content = kHeader + Records(150'000);
  WriteFile("log.txt", content);
  std::vector<ProgressCall> calls;
  const ReplayResult r = ReadLogForReplay("log.txt", [&](std::uint64_t done, std::uint64_t size) {
    calls.push_back({done, size});
    return true;
  });
  EXPECT_EQ(r.error, "");
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.xs.size(), 150'000u);

  ASSERT_GE(calls.size(), 2u);
  EXPECT_LE(calls.size(), content.size() / kBlock + 2) << "more than once a block";
  std::uint64_t previous = 0;
  for (const ProgressCall& call : calls) {
    EXPECT_EQ(call.fileSize, content.size());
    EXPECT_GT(call.bytesRead, previous);
    previous = call.bytesRead;
  }
  EXPECT_EQ(calls.back().bytesRead, content.size());
}

// Cancelled while reading the header or the records: the result says so and holds nothing,
// and the callback is not asked again.
TEST_F(LogReplayTest, ProgressReturningFalseCancels) {
  WriteFile("log.txt", kHeader + Records(150'000));
  for (const int stopAt : {1, 3}) {
    SCOPED_TRACE("cancelled at call " + std::to_string(stopAt));
    int calls = 0;
    const ReplayResult r =
        ReadLogForReplay("log.txt", [&](std::uint64_t, std::uint64_t) { return ++calls < stopAt; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(calls, stopAt);
    EXPECT_TRUE(r.xs.empty());
    EXPECT_EQ(r.recordsRead, 0);
    EXPECT_EQ(r.error, "");
  }
}

// A file of zeros, as big files go in a test: one endless first line, read to its end block
// by block, and no record. Cancelled, it stops in the middle of that line.
TEST_F(LogReplayTest, FileOfZerosIsOneLineReadBlockByBlock) {
  constexpr off_t kSize = 8 * 1024 * 1024;
  {
    WriteFile("zeros.txt", "");
    ASSERT_EQ(truncate("zeros.txt", kSize), 0);
  }
  int calls = 0;
  const ReplayResult whole = ReadLogForReplay("zeros.txt", [&](std::uint64_t, std::uint64_t) {
    ++calls;
    return true;
  });
  EXPECT_FALSE(whole.cancelled);
  EXPECT_EQ(whole.recordsRead, 0);
  EXPECT_TRUE(whole.xs.empty());
  EXPECT_EQ(whole.headerDate, std::string(10, '\0'));
  EXPECT_GE(calls, static_cast<int>(kSize / (kBlock + 106)));
  EXPECT_LE(calls, static_cast<int>(kSize / kBlock + 2));

  calls = 0;
  const ReplayResult cancelled =
      ReadLogForReplay("zeros.txt", [&](std::uint64_t, std::uint64_t) { return ++calls < 2; });
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(calls, 2);
}

// ---- Locales and size ----

class LogReplayLocale : public LogReplayTest, public testing::WithParamInterface<const char*> {};

TEST_P(LogReplayLocale, NormalLogReadsTheSame) {
  ScopedLocale locale(GetParam());
  ASSERT_LOCALE(locale, GetParam());
  WriteFile("log.txt", "VELMO - Temperature saving:  11/12/26\r\n\r\n" +
                           Rec("1", "23:59:50", "+0023.4") + Rec("2", "00:00:10", "-0001.5"));
  const ReplayResult r = ReadLogForReplay("log.txt");
  EXPECT_EQ(r.headerDate, "11/12/26");
  ExpectPoints(r, {{At(23, 59, 50), 23.4}, {At(0, 0, 10, 1), -1.5}});
  EXPECT_EQ(r.error, "");
}

INSTANTIATE_TEST_SUITE_P(Locales, LogReplayLocale,
                         testing::Values("C", "en_GB.UTF-8", "de_DE.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           const std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

// Logs written by the program's own writer under each locale read back the same, 12-hour
// times included: records on both sides of noon and of midnight, counts of one to six digits.
struct Sample {
  uint32_t count;
  int hour, minute, second;
  const char* reading;
};

DateTime OnTheDay(int hour, int minute, int second) {
  return LocalDateTime(2026, 12, 11, hour, minute, second);
}

void WriteWithTheLogger(const std::vector<Sample>& samples) {
  LogFile.StartDefault();
  LogFile.WriteHeader(OnTheDay(11, 0, 0));
  for (const Sample& s : samples) {
    LogFile.Open();
    LogFile.WriteRecord(s.count, OnTheDay(s.hour, s.minute, s.second), s.reading);
    LogFile.Close();
  }
}

const std::vector<Sample> kAroundNoonAndMidnight = {
    {9, 11, 59, 58, "+0021.0"},   {10, 12, 0, 1, "+0021.5"},      {99, 12, 59, 59, "-0001.5"},
    {999, 13, 0, 0, "+0100.0"},   {99999, 23, 59, 59, "+0020.0"}, {100000, 0, 0, 2, "+0019.9"},
    {100001, 0, 59, 59, "ERR"},   {100002, 1, 0, 0, "+0018.0"},   {100003, 11, 59, 59, "+0018.5"},
    {100004, 12, 0, 0, "+0019.0"}};

const std::vector<Point> kAroundNoonAndMidnightPoints = {
    {At(11, 59, 58), 21.0},   {At(12, 0, 1), 21.5},   {At(12, 59, 59), -1.5},
    {At(13, 0, 0), 100.0},    {At(23, 59, 59), 20.0}, {At(0, 0, 2, 1), 19.9},
    {At(0, 59, 59, 1), kGap}, {At(1, 0, 0, 1), 18.0}, {At(11, 59, 59, 1), 18.5},
    {At(12, 0, 0, 1), 19.0}};

class WrittenUnderLocale : public LogReplayTest, public testing::WithParamInterface<const char*> {};

TEST_P(WrittenUnderLocale, ReadsBackEveryRecord) {
  ScopedLocale locale(GetParam());
  ASSERT_LOCALE(locale, GetParam());
  WriteWithTheLogger(kAroundNoonAndMidnight);
  const ReplayResult r = ReadLogForReplay("qez1.txt");
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.recordsRead, static_cast<int>(kAroundNoonAndMidnight.size()));
  EXPECT_TRUE(r.titleSet);
  EXPECT_EQ(r.headerDate, FormatShortDate(OnTheDay(11, 0, 0)).substr(0, 10));
  ExpectPoints(r, kAroundNoonAndMidnightPoints);
}

INSTANTIATE_TEST_SUITE_P(Locales, WrittenUnderLocale,
                         testing::Values("C", "en_GB.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           const std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

// Under en_US the writer's times are 12-hour ones, eleven characters: the case the fixed
// columns could not read.
TEST_F(LogReplayTest, UsTimesAreTwelveHourAndReadByTheirField) {
  ScopedLocale locale("en_US.UTF-8");
  ASSERT_LOCALE(locale, "en_US.UTF-8");
  WriteWithTheLogger(
      {{1, 23, 59, 59, "+0020.0"}, {2, 0, 0, 2, "-0001.5"}, {3, 12, 0, 1, "+0021.5"}});
  const std::string content = ReadFile("qez1.txt");
  EXPECT_NE(content.find("\n1\t11:59:59 PM\t+0020.0\r\n"), std::string::npos) << content;
  EXPECT_NE(content.find("\n2\t12:00:02 AM\t-0001.5\r\n"), std::string::npos) << content;
  EXPECT_NE(content.find("\n3\t12:00:01 PM\t+0021.5\r\n"), std::string::npos) << content;
  ExpectPoints(ReadLogForReplay("qez1.txt"),
               {{At(23, 59, 59), 20.0}, {At(0, 0, 2, 1), -1.5}, {At(12, 0, 1, 1), 21.5}});
}

// Past the millionth record under a 12-hour locale, as the logger writes them.
TEST_F(LogReplayTest, SevenDigitCountUnderTwelveHourTimesToo) {
  ScopedLocale locale("en_US.UTF-8");
  ASSERT_LOCALE(locale, "en_US.UTF-8");
  WriteWithTheLogger({{999999, 14, 5, 9, "+0001.0"}, {1000000, 14, 5, 10, "+0002.0"}});
  const ReplayResult r = ReadLogForReplay("qez1.txt");
  ExpectPoints(r, {{At(14, 5, 9), 1.0}, {At(14, 5, 10), 2.0}});
  EXPECT_EQ(r.recordsRead, 2);
  EXPECT_EQ(r.error, "");
}

// A 24-hour log opened under a 12-hour locale stops at its first record, as before.
TEST_F(LogReplayTest, TwentyFourHourLogUnderTwelveHourLocaleStops) {
  WriteWithTheLogger({{1, 14, 5, 9, "+0001.0"}});
  ScopedLocale locale("en_US.UTF-8");
  ASSERT_LOCALE(locale, "en_US.UTF-8");
  const ReplayResult r = ReadLogForReplay("qez1.txt");
  EXPECT_TRUE(r.xs.empty());
  EXPECT_EQ(r.error, "'14:05:09' is not a valid time");
}

TEST_F(LogReplayTest, BigLogAcrossMidnights) {
  constexpr int kRecords = 200'000;
  constexpr int kStart = 23 * 3600;  // one record a second from 23:00: three midnights
  std::string content = kHeader;
  content.reserve(kRecords * 25);
  char line[64];
  for (int i = 0; i < kRecords; ++i) {
    const int second = (kStart + i) % 86400;
    const int length =
        std::snprintf(line, sizeof line, "%d\t%02d:%02d:%02d\t%c%04d.%d\r\n", i + 1, second / 3600,
                      second / 60 % 60, second % 60, i % 2 == 0 ? '+' : '-', i % 1000, i % 10);
    content.append(line, static_cast<std::size_t>(length));
  }
  WriteFile("big.txt", content);

  const ReplayResult r = ReadLogForReplay("big.txt");
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.recordsRead, kRecords);
  ASSERT_EQ(r.xs.size(), static_cast<std::size_t>(kRecords));
  ASSERT_EQ(r.ys.size(), static_cast<std::size_t>(kRecords));
  std::size_t notIncreasing = 0;
  for (std::size_t i = 1; i < r.xs.size(); ++i) notIncreasing += r.xs[i] <= r.xs[i - 1];
  EXPECT_EQ(notIncreasing, 0u);
  EXPECT_NEAR(r.xs.front(), kStart / 86400.0, 1e-9);
  EXPECT_NEAR(r.xs.back(), (kStart + kRecords - 1) / 86400.0, 1e-9);
  EXPECT_EQ(r.lastValue, -999.9);  // record 200000 reads "-0999.9"
}

}  // namespace

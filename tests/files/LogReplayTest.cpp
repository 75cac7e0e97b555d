// Reading saved logs back for the chart: small logs written into a temporary directory,
// each with the points, header date, counts and stopping error it must give.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "core/MeterReply.h"
#include "files/LogReplay.h"

namespace {

using filetest::ScopedLocale;
using filetest::WriteFile;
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

struct Point {
  double x, y;
};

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

class LogReplayTest : public filetest::TempDirTest {
 protected:
  ScopedLocale locale_{"C"};
};

void ExpectPoints(const ReplayResult& r, const std::vector<Point>& points) {
  ASSERT_EQ(r.xs.size(), points.size());
  ASSERT_EQ(r.ys.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    EXPECT_NEAR(r.xs[i], points[i].x, 1e-9);
    EXPECT_EQ(r.ys[i], points[i].y);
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
  EXPECT_EQ(r.lastValue, c.points.empty() ? 0.0 : c.points.back().y);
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
      {"SevenDigitCountStops",
       kHeader + Rec("999999", "10:00:00", "+0001.0") + Rec("1000000", "10:00:01", "+0002.0") +
           Rec("1000001", "10:00:02", "+0003.0"),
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
      // A TAB among the time's columns means the fields are elsewhere.
      {"ShortTimeRunningIntoTheTabStops",
       kHeader + Rec("1", "10:00:00", "+0001.0") + Rec("2", "9:00:00", "+0002.0"),
       "12/11/26",
       {{At(10, 0, 0), 1.0}},
       2,
       true,
       "'9:00:00\t' is not a valid time"},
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

TEST_F(LogReplayTest, FolderThrowsNamingIt) {
  fs::create_directory("adir");
  EXPECT_EQ(filetest::OutcomeOf([] { ReadLogForReplay("adir"); }),
            "Other: Cannot read the log adir: it is a folder, not a file.");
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
    EXPECT_EQ(filetest::OutcomeOf([&] { ReadLogForReplay(pipe.readEnd(), "log.txt"); }),
              "Other: Cannot read the log log.txt: " + std::string(std::strerror(EAGAIN)) + ".");
  }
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

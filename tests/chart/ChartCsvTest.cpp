// The points of the chart as CSV: ISO 8601 local times with their offset in any time zone,
// a decimal point under any locale, and the reading's own text for a point that is no
// temperature, quoted where CSV needs it. The text is made without Qt, the offset kept for
// an hour at a time, and it is what QDateTime and QByteArray made of each point before; the
// export's thread writes exactly these bytes.
#include <gtest/gtest.h>
#include <poll.h>

#include <QDateTime>
#include <QLocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "chart/ChartExport.h"
#include "chart/CsvExportJob.h"
#include "chart/CsvText.h"
#include "tests/support/LocalDate.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sets the time zone for one scope.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

// The local date-time as the CSV writes it.
std::string CsvTime(DateTime x) {
  std::string text;
  CsvLineMaker().AppendTime(x, text);
  return text;
}

struct IsoCase {
  const char* zone;
  int month;
  const char* expected;
};

void PrintTo(const IsoCase& c, std::ostream* os) { *os << c.expected; }

class CsvTimeIn : public testing::TestWithParam<IsoCase> {};

TEST_P(CsvTimeIn, CarriesTheZonesOffsetOnThatDate) {
  const ScopedTimeZone zone(GetParam().zone);
  EXPECT_EQ(CsvTime(LocalDateTime(2026, GetParam().month, 11, 14, 5, 9)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Zones, CsvTimeIn,
                         testing::Values(IsoCase{"Europe/Berlin", 12, "2026-12-11T14:05:09+01:00"},
                                         IsoCase{"Europe/Berlin", 7, "2026-07-11T14:05:09+02:00"},
                                         IsoCase{"America/New_York", 12,
                                                 "2026-12-11T14:05:09-05:00"},
                                         IsoCase{"Asia/Kolkata", 12, "2026-12-11T14:05:09+05:30"},
                                         IsoCase{"UTC", 12, "2026-12-11T14:05:09+00:00"}));

struct ChangeCase {
  int month, day, hour, minute, second;
  const char* expected;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.expected; }

class CsvTimeAtTheChange : public testing::TestWithParam<ChangeCase> {};

// Around the changes of the clock in Berlin: a time in the hour the clock skips (from a log
// made elsewhere) keeps its fields, with the offset before the change; a time in the hour that
// comes twice takes the first.
TEST_P(CsvTimeAtTheChange, KeepsTheTimeAndGivesAnOffset) {
  const ScopedTimeZone zone("Europe/Berlin");
  const ChangeCase& c = GetParam();
  EXPECT_EQ(CsvTime(LocalDateTime(2026, c.month, c.day, c.hour, c.minute, c.second)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Berlin, CsvTimeAtTheChange,
                         testing::Values(ChangeCase{3, 29, 1, 59, 59, "2026-03-29T01:59:59+01:00"},
                                         ChangeCase{3, 29, 2, 0, 0, "2026-03-29T02:00:00+01:00"},
                                         ChangeCase{3, 29, 2, 30, 0, "2026-03-29T02:30:00+01:00"},
                                         ChangeCase{3, 29, 3, 0, 0, "2026-03-29T03:00:00+02:00"},
                                         ChangeCase{10, 25, 1, 59, 59, "2026-10-25T01:59:59+02:00"},
                                         ChangeCase{10, 25, 2, 30, 0, "2026-10-25T02:30:00+02:00"},
                                         ChangeCase{10, 25, 3, 0, 0, "2026-10-25T03:00:00+01:00"}));

TEST(PointsAsCsv, AnEmptyViewIsTheHeaderAlone) {
  EXPECT_EQ(PointsAsCsv({}), QByteArray("time,temperature\r\n"));
}

// Under a comma-decimal locale, both C's and Qt's, the numbers keep their point.
TEST(PointsAsCsv, WritesPointsWithADecimalPointAndGapsAsTheirText) {
  const ScopedTimeZone zone("Europe/Berlin");
  ScopedLocale locale("de_DE.UTF-8");
  ASSERT_LOCALE(locale, "de_DE.UTF-8");
  const QLocale savedQt;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const DateTime t = LocalDateTime(2026, 12, 11, 14, 5, 9);
  const double second = 1.0 / 86400.0;
  const QByteArray csv = PointsAsCsv({
      {t, 21.5, QString()},
      {t + second, -3.25, QString()},
      {t + 2 * second, kNaN, QStringLiteral("  ERR  ")},
      {t + 3 * second, kNaN, QStringLiteral("+1,5")},
      {t + 4 * second, kNaN, QStringLiteral("a\"b")},
      {t + 5 * second, 1234.0625, QString()},
      {t + 6 * second, kNaN, QString()},
  });
  QLocale::setDefault(savedQt);
  EXPECT_EQ(csv.toStdString(),
            "time,temperature\r\n"
            "2026-12-11T14:05:09+01:00,21.5\r\n"
            "2026-12-11T14:05:10+01:00,-3.25\r\n"
            "2026-12-11T14:05:11+01:00,  ERR  \r\n"
            "2026-12-11T14:05:12+01:00,\"+1,5\"\r\n"
            "2026-12-11T14:05:13+01:00,\"a\"\"b\"\r\n"
            "2026-12-11T14:05:14+01:00,1234.0625\r\n"
            "2026-12-11T14:05:15+01:00,\r\n");
}

struct KindCase {
  const char* name;
  const char* filter;
  const char* expected;
};

class ChartFileKindOf : public testing::TestWithParam<KindCase> {};

// The name's extension decides; the dialog's filter only for a name without one.
TEST_P(ChartFileKindOf, FollowsTheNameThenTheFilter) {
  EXPECT_EQ(ChartFileKind(QString::fromUtf8(GetParam().name), QString::fromUtf8(GetParam().filter))
                .toStdString(),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, ChartFileKindOf,
                         testing::Values(KindCase{"/tmp/a.png", "PDF document (*.pdf)", "png"},
                                         KindCase{"/tmp/a.SVG", "PNG image (*.png)", "svg"},
                                         KindCase{"/tmp/a.pdf", "", "pdf"},
                                         KindCase{"/tmp/chart", "SVG drawing (*.svg)", "svg"},
                                         KindCase{"/tmp/chart", "PDF document (*.pdf)", "pdf"},
                                         KindCase{"/tmp/chart", "", ""},
                                         KindCase{"/tmp/chart.jpg", "PNG image (*.png)", "jpg"}));

// ---- The text without Qt, against what Qt made of each point ----

// What the export wrote before, asking QDateTime at every point; empty for a time the clock
// skips, which QDateTime takes for no time at all.
std::string QtIsoTime(DateTime value) {
  const std::tm local = LocalFromDateTime(value);
  const QDateTime time(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                       QTime(local.tm_hour, local.tm_min, local.tm_sec), Qt::LocalTime);
  if (!time.isValid()) return std::string();
  const int offset = time.offsetFromUtc();
  const int minutes = std::abs(offset) / 60;
  return (time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
          QStringLiteral("%1%2:%3")
              .arg(offset < 0 ? '-' : '+')
              .arg(minutes / 60, 2, 10, QLatin1Char('0'))
              .arg(minutes % 60, 2, 10, QLatin1Char('0')))
      .toStdString();
}

const char* const kZones[] = {"Europe/Berlin",    "America/New_York",  "Australia/Lord_Howe",
                              "Asia/Kolkata",     "America/Sao_Paulo", "Pacific/Chatham",
                              "America/St_Johns", "Europe/London"};

// Zones as test names.
std::string ZoneName(const testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (c == '/' || c == '_') c = 'x';
  }
  return name;
}

// The offset part of the text: "+01:00".
std::string OffsetPart(DateTime x) { return CsvTime(x).substr(19); }

constexpr double kHour = 1.0 / 24;

class CsvTimeAgainstQt : public testing::TestWithParam<const char*> {};

// At times spread over years from 1950 to 2090, each minute and second met, the text is what
// QDateTime gave. Days on which the clock changes are left to the test after this one: there
// QDateTime's choice for an hour that comes twice depends on what it was asked before.
TEST_P(CsvTimeAgainstQt, IsWhatQDateTimeGaveAtEachPoint) {
  const ScopedTimeZone zone(GetParam());
  int compared = 0;
  for (const int year : {1950, 1985, 2026, 2037, 2090}) {
    CsvLineMaker maker;  // one maker, as an export uses it, so its kept hours count
    DateTime day = -1;
    bool changeDay = false;
    // 37 min 11 s: every minute and second of the hour comes up.
    for (DateTime x = LocalDateTime(year, 1, 1, 0, 0, 0);
         x < LocalDateTime(year + 1, 1, 1, 0, 0, 0); x += (37 * 60 + 11) / 86400.0) {
      if (std::floor(x) != day) {
        day = std::floor(x);
        changeDay = OffsetPart(day) != OffsetPart(day + 86399.0 / 86400);
      }
      if (changeDay) continue;
      std::string ours;
      maker.AppendTime(x, ours);
      ASSERT_EQ(ours, QtIsoTime(x)) << "in " << GetParam();
      ++compared;
    }
  }
  EXPECT_GT(compared, 60000);
}

INSTANTIATE_TEST_SUITE_P(Zones, CsvTimeAgainstQt, testing::ValuesIn(kZones), ZoneName);

class CsvTimeAcrossChanges : public testing::TestWithParam<const char*> {};

// Every second of the hours about each change of the clock (Samoa's skipped day among them):
// the offset kept for an hour is the offset that point has alone, and every time has its own
// fields and an offset.
TEST_P(CsvTimeAcrossChanges, EachPointHasTheOffsetItHasAlone) {
  const ScopedTimeZone zone(GetParam());
  int changes = 0;
  for (const int year : {1970, 2011, 2026}) {
    CsvLineMaker maker;
    const DateTime end = LocalDateTime(year + 1, 1, 1, 0, 0, 0);
    for (DateTime hour = LocalDateTime(year, 1, 1, 0, 0, 0); hour < end; hour += kHour) {
      if (OffsetPart(hour) == OffsetPart(hour + kHour)) continue;
      ++changes;
      for (int second = -3600; second < 2 * 3600; ++second) {
        const DateTime x = hour + second / 86400.0;
        std::string kept;
        maker.AppendTime(x, kept);
        const std::string alone = CsvTime(x);
        ASSERT_EQ(kept, alone) << "in " << GetParam();
        const std::tm local = LocalFromDateTime(x);
        char fields[64];
        std::snprintf(fields, sizeof fields, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        ASSERT_EQ(alone.substr(0, 19), fields);
        ASSERT_EQ(alone.size(), 25u) << alone;
      }
    }
  }
  EXPECT_GT(changes, 0) << "no change of the clock met in " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Zones, CsvTimeAcrossChanges,
                         testing::Values("Europe/Berlin", "America/New_York", "Australia/Lord_Howe",
                                         "America/Sao_Paulo", "Pacific/Chatham", "America/St_Johns",
                                         "Pacific/Apia"),
                         ZoneName);

// The numbers are QByteArray's shortest text for every double: temperatures, whole numbers
// past 2^53, the smallest and largest, and random bit patterns.
TEST(CsvNumbers, AreWhatQtWroteForEveryDouble) {
  std::vector<double> values = {0.0,
                                -0.0,
                                21.5,
                                -3.25,
                                1234.0625,
                                99.9,
                                0.1,
                                1e-5,
                                1e-4,
                                123456.0,
                                1e6,
                                1e15,
                                1e16,
                                1e17,
                                0x1p60,
                                1e20,
                                1e21,
                                1e22,
                                9e99,
                                5e-324,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min()};
  for (int i = -100000; i <= 100000; ++i) values.push_back(i / 10.0);
  std::mt19937_64 random(11);
  while (values.size() < 500000) {
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
  }
  for (const double value : values) {
    for (const double signedValue : {value, -value}) {
      std::string ours;
      AppendNumber(signedValue, ours);
      ASSERT_EQ(ours,
                QByteArray::number(signedValue, 'g', QLocale::FloatingPointShortest).toStdString())
          << "for " << signedValue;
    }
  }
  std::string whole;
  AppendNumber(0x1p60, whole);
  EXPECT_EQ(whole, "1152921504606847000");
}

// Runs the job to its end, as the window's thread waits for it.
CsvExportJob::State Finished(CsvExportJob& job) {
  for (;;) {
    pollfd wake{job.WakeFd(), POLLIN, 0};
    ::poll(&wake, 1, 1000);
    job.Drain();
    const CsvExportJob::State state = job.Now();
    if (state.finished) return state;
  }
}

// The export's thread writes exactly the text above, slice after slice, the readings of the
// gaps in their places at the edges of the slices too.
TEST(CsvExportJob, WritesExactlyThePointsText) {
  const ScopedTimeZone zone("Europe/Berlin");
  TempWorkDir dir;
  std::vector<ChartPoint> points;
  const DateTime start = LocalDateTime(2026, 3, 28, 12, 0, 0);  // across the change
  const std::size_t count = 3 * CsvExportJob::kSlice + 5;
  for (std::size_t i = 0; i < count; ++i) {
    const DateTime x = start + static_cast<double>(i) * 5 / 86400.0;
    const bool gap = i % CsvExportJob::kSlice == 0 ||
                     i % CsvExportJob::kSlice == CsvExportJob::kSlice - 1 || i % 1000 == 7;
    points.push_back({x, gap ? kNaN : 20.0 + static_cast<double>(i % 97) / 8,
                      gap ? QStringLiteral("E,%1\"").arg(i) : QString()});
  }
  const std::string path = dir.File("view.csv");
  CsvExportJob job(path, CsvPointsOf(points));
  const CsvExportJob::State state = Finished(job);

  EXPECT_FALSE(state.cancelled);
  EXPECT_EQ(state.failure.error, 0);
  EXPECT_EQ(state.written, count);
  EXPECT_EQ(state.total, count);
  const QByteArray expected = PointsAsCsv(points);
  EXPECT_TRUE(ReadFile(path) == expected.toStdString())
      << ReadFile(path).size() << " bytes, not " << expected.size();
  EXPECT_TRUE(expected.contains("\"E,16383\"\"\"\r\n2026-"));
}

}  // namespace

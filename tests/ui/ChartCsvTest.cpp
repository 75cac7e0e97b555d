// The points of the chart as CSV: ISO 8601 local times with their offset in any time zone,
// a decimal point under any locale, and the reading's own text for a point that is no
// temperature, quoted where CSV needs it.
#include <gtest/gtest.h>

#include <QLocale>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/LocalDate.h"
#include "tests/support/ScopedLocale.h"
#include "ui/ChartExport.h"

namespace {

// Checks the text the chart export produces, by comparing whole strings. Two table-driven suites
// feed one row at a time to a single call, while the CSV tests compare a complete document, line
// ends included. Time zone, C locale and Qt's default locale belong to the whole process, so a
// test sets them before converting anything and puts them back afterwards, or later tests would
// inherit them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Sets the time zone for one scope.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // Copied into a string because the following setenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    // The C library may go on using the old zone's rules until tzset reads TZ again.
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
  // Empty when TZ was not set at all, which differs from set to an empty string; the destructor
  // then removes the variable.
  std::optional<std::string> saved_;
};

struct IsoCase {
  const char* zone;
  int month;
  const char* expected;
};

class IsoLocalTimeIn : public testing::TestWithParam<IsoCase> {};

TEST_P(IsoLocalTimeIn, CarriesTheZonesOffsetOnThatDate) {
  const ScopedTimeZone zone(GetParam().zone);
  EXPECT_EQ(IsoLocalTime(LocalDateTime(2026, GetParam().month, 11, 14, 5, 9)).toStdString(),
            GetParam().expected);
}

// Berlin appears twice because the offset must come from the date converted: +01:00 in December,
// +02:00 in July. Kolkata covers an offset that is no whole hour, and UTC is written +00:00, not
// Z.
INSTANTIATE_TEST_SUITE_P(Zones, IsoLocalTimeIn,
                         testing::Values(IsoCase{"Europe/Berlin", 12, "2026-12-11T14:05:09+01:00"},
                                         IsoCase{"Europe/Berlin", 7, "2026-07-11T14:05:09+02:00"},
                                         IsoCase{"America/New_York", 12,
                                                 "2026-12-11T14:05:09-05:00"},
                                         IsoCase{"Asia/Kolkata", 12, "2026-12-11T14:05:09+05:30"},
                                         IsoCase{"UTC", 12, "2026-12-11T14:05:09+00:00"}));

TEST(PointsAsCsv, AnEmptyViewIsTheHeaderAlone) {
  EXPECT_EQ(PointsAsCsv({}), QByteArray("time,temperature\r\n"));
}

// Under a comma-decimal locale, both C's and Qt's, the numbers keep their point.
TEST(PointsAsCsv, WritesPointsWithADecimalPointAndGapsAsTheirText) {
  const ScopedTimeZone zone("Europe/Berlin");
  ScopedLocale locale("de_DE.UTF-8");
  ASSERT_LOCALE(locale, "de_DE.UTF-8");
  // A default-constructed QLocale copies the current default, so this must come before setDefault.
  const QLocale savedQt;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const DateTime t = LocalDateTime(2026, 12, 11, 14, 5, 9);
  // Date-times count in days, so a second is 1/86400 and t + 2 * second reads 14:05:11.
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
  // Nothing restores this on scope exit, so a return added above would leave German as the default
  // for later tests.
  QLocale::setDefault(savedQt);
  // Only a comma or a quote brings quoting here, with the inner quote doubled; the spaces around
  // ERR stay bare. NaN without text leaves the field empty.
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

// "/tmp/a.SVG" gives "svg" in lower case despite the PNG filter, and "jpg" comes back although no
// filter here offers it. With neither extension nor filter the kind is empty.
INSTANTIATE_TEST_SUITE_P(Names, ChartFileKindOf,
                         testing::Values(KindCase{"/tmp/a.png", "PDF document (*.pdf)", "png"},
                                         KindCase{"/tmp/a.SVG", "PNG image (*.png)", "svg"},
                                         KindCase{"/tmp/a.pdf", "", "pdf"},
                                         KindCase{"/tmp/chart", "SVG drawing (*.svg)", "svg"},
                                         KindCase{"/tmp/chart", "PDF document (*.pdf)", "pdf"},
                                         KindCase{"/tmp/chart", "", ""},
                                         KindCase{"/tmp/chart.jpg", "PNG image (*.png)", "jpg"}));

}  // namespace

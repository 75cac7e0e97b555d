// The locale's short date and long time: formatting under several locales, parsing times of
// day, and the 24-hour fast path agreeing with strptime.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "files/LocaleFormats.h"
#include "tests/support/LocalDate.h"
#include "tests/support/ScopedLocale.h"

namespace {

DateTime At(int year, int month, int day, int hour, int minute, int second) {
  return LocalDateTime(year, month, day, hour, minute, second);
}

double Fraction(int hour, int minute, int second) {
  return (hour * 3600 + minute * 60 + second) / 86400.0;
}

struct FormatCase {
  const char* locale;
  const char* afternoonDate;  // 2026-12-11 14:05:09
  const char* afternoonTime;
  const char* morningDate;  // 2027-01-02 09:03:07
  const char* morningTime;
};

class LocaleFormatting : public testing::TestWithParam<FormatCase> {};

TEST_P(LocaleFormatting, ShortDateAndLongTime) {
  const FormatCase& c = GetParam();
  ScopedLocale locale(c.locale);
  ASSERT_LOCALE(locale, c.locale);
  const DateTime afternoon = At(2026, 12, 11, 14, 5, 9);
  const DateTime morning = At(2027, 1, 2, 9, 3, 7);
  EXPECT_EQ(FormatShortDate(afternoon), c.afternoonDate);
  EXPECT_EQ(FormatLongTime(afternoon), c.afternoonTime);
  EXPECT_EQ(FormatShortDate(morning), c.morningDate);
  EXPECT_EQ(FormatLongTime(morning), c.morningTime);

  // A date as the locale writes it reads back as the midnight that starts it.
  DateTime date = 0.0;
  ASSERT_TRUE(ParseShortDate(c.afternoonDate, date));
  EXPECT_EQ(date, At(2026, 12, 11, 0, 0, 0));
  ASSERT_TRUE(ParseShortDate(std::string(c.morningDate) + "  ", date));
  EXPECT_EQ(date, At(2027, 1, 2, 0, 0, 0));
  for (const char* text : {"", "   ", "no date", "12/11/26x"}) {
    date = 1.0;
    EXPECT_FALSE(ParseShortDate(text, date)) << '"' << text << '"';
    EXPECT_EQ(date, 1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleFormatting,
    testing::Values(FormatCase{"C", "12/11/26", "14:05:09", "01/02/27", "09:03:07"},
                    FormatCase{"en_GB.UTF-8", "11/12/26", "14:05:09", "02/01/27", "09:03:07"},
                    FormatCase{"de_DE.UTF-8", "11.12.2026", "14:05:09", "02.01.2027", "09:03:07"}),
    [](const testing::TestParamInfo<FormatCase>& info) {
      std::string name = info.param.locale;
      return name.substr(0, name.find('.'));
    });

// A record or header is stamped with the second the clock shows: the fraction of a second is
// cut off, never rounded into the next second, minute or day. Only floating-point noise of far
// less than a millisecond is rounded away.
TEST(LocaleFormatting, TimesAreTruncatedToTheSecond) {
  ScopedLocale locale("C");
  ASSERT_LOCALE(locale, "C");
  const double second = 1.0 / 86400.0;
  const struct {
    DateTime when;
    const char* date;
    const char* time;
  } cases[] = {
      {At(2026, 12, 11, 23, 59, 59) + 0.6 * second, "12/11/26", "23:59:59"},
      {At(2026, 12, 11, 23, 59, 59) + 0.9994 * second, "12/11/26", "23:59:59"},
      {At(2026, 12, 11, 14, 5, 9) + 0.5 * second, "12/11/26", "14:05:09"},
      {At(2026, 12, 11, 14, 5, 9), "12/11/26", "14:05:09"},
      // 12:00:01 held a hair below or above its true value reads the same.
      {At(2026, 12, 11, 12, 0, 1) - 1e-12, "12/11/26", "12:00:01"},
      {At(2026, 12, 11, 12, 0, 1) + 1e-12, "12/11/26", "12:00:01"},
      {At(2026, 12, 12, 0, 0, 0) - 1e-12, "12/12/26", "00:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatShortDate(c.when), c.date) << c.time;
    EXPECT_EQ(FormatLongTime(c.when), c.time);
  }
}

TEST(LocaleFormatting, LocaleSwitchTakesEffectAtOnce) {
  const DateTime when = At(2026, 12, 11, 14, 5, 9);
  {
    ScopedLocale locale("de_DE.UTF-8");
    ASSERT_LOCALE(locale, "de_DE.UTF-8");
    EXPECT_EQ(FormatShortDate(when), "11.12.2026");
  }
  ScopedLocale locale("C");
  EXPECT_EQ(FormatShortDate(when), "12/11/26");
}

struct ParseCase {
  std::string_view text;
  bool valid;
  double fraction;  // for valid texts
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.text));
}

class LocaleTimeParsing : public testing::TestWithParam<ParseCase> {};

// Each case under every 24-hour locale, so both T_FMT spellings ("%H:%M:%S", "%T") are met.
TEST_P(LocaleTimeParsing, UnderEachLocale) {
  const ParseCase& c = GetParam();
  for (const char* name : {"C", "en_GB.UTF-8", "de_DE.UTF-8"}) {
    SCOPED_TRACE(name);
    ScopedLocale locale(name);
    ASSERT_LOCALE(locale, name);
    double fraction = -1.0;
    EXPECT_EQ(ParseLongTime(c.text, fraction), c.valid);
    EXPECT_DOUBLE_EQ(fraction, c.valid ? c.fraction : -1.0);  // untouched on failure
  }
}

using namespace std::string_view_literals;

INSTANTIATE_TEST_SUITE_P(
    Texts, LocaleTimeParsing,
    testing::Values(ParseCase{"14:05:09", true, Fraction(14, 5, 9)},
                    ParseCase{"00:00:00", true, 0.0},
                    ParseCase{"23:59:59", true, Fraction(23, 59, 59)},
                    ParseCase{"14:05:09 \t ", true, Fraction(14, 5, 9)},
                    // strptime's leniency, kept alike on both paths.
                    ParseCase{"1:2:3", true, Fraction(1, 2, 3)},
                    ParseCase{" 14:05:09", true, Fraction(14, 5, 9)},
                    // Not a time of day, or something after it.
                    ParseCase{"", false, 0}, ParseCase{"   ", false, 0},
                    ParseCase{"25:00:00", false, 0}, ParseCase{"24:00:00", false, 0},
                    ParseCase{"14:60:00", false, 0}, ParseCase{"23:59:60", false, 0},
                    ParseCase{"14:05:09x", false, 0}, ParseCase{"14:05:09 x", false, 0},
                    ParseCase{"14:05", false, 0}, ParseCase{"14-05-09", false, 0},
                    ParseCase{"ab:cd:ef", false, 0}, ParseCase{"14:05:09\0"sv, false, 0},
                    ParseCase{"14:05:09\r\n", false, 0}));

// The fast path may only decline, never answer differently from strptime.
TEST(LocaleTimeParsing, FastPathAgreesWithStrptime) {
  const std::vector<std::string> minutes = {"00", "07", "59", "60", "99", "5x"};
  const std::vector<std::string> tails = {"", " ", "\t", "x", ":", "0"};
  for (const char* name : {"C", "de_DE.UTF-8"}) {
    ScopedLocale locale(name);
    ASSERT_LOCALE(locale, name);
    for (int hour = 0; hour < 100; ++hour) {
      const std::string hh = {static_cast<char>('0' + hour / 10),
                              static_cast<char>('0' + hour % 10)};
      for (const std::string& mm : minutes) {
        for (const std::string& ss : minutes) {
          for (const std::string& tail : tails) {
            const std::string text = hh + ":" + mm + ":" + ss + tail;
            double fast = -1.0;
            double general = -1.0;
            const bool fastOk = ParseLongTime(text, fast);
            const bool generalOk = ParseTimeOfDay(text, "%H:%M:%S", general);
            ASSERT_EQ(fastOk, generalOk) << name << " " << text;
            ASSERT_EQ(fast, general) << name << " " << text;
          }
        }
      }
    }
  }
}

TEST(LocaleTimeParsing, TwelveHourFormatGoesThroughStrptime) {
  ScopedLocale locale("C");
  double fraction = -1.0;
  ASSERT_TRUE(ParseTimeOfDay("02:05:09 PM", "%I:%M:%S %p", fraction));
  EXPECT_DOUBLE_EQ(fraction, Fraction(14, 5, 9));
  ASSERT_TRUE(ParseTimeOfDay("12:00:00 AM", "%I:%M:%S %p", fraction));
  EXPECT_DOUBLE_EQ(fraction, 0.0);
  EXPECT_FALSE(ParseTimeOfDay("14:05:09 PM", "%I:%M:%S %p", fraction));
}

}  // namespace

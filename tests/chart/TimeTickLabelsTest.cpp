// The time axis' labels: the label rule on its own (which ticks name their day, how precise
// they are), and the chart's ticker on real ranges from seconds to most of a year, under two
// locales' short dates.
#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QVector>
#include <cmath>
#include <string>
#include <vector>

#include "chart/ChartKeys.h"
#include "chart/DayNamingTicker.h"
#include "chart/TimeTickLabels.h"
#include "files/LocaleFormats.h"
#include "tests/support/ScopedLocale.h"

namespace {

constexpr double kHour = 3600.0;
constexpr double kDay = 86400.0;
// 2026-12-11 00:00 as a chart key.
const double kMidnight = KeyFromDateTime(46367.0);

// A stand-in date that says which day (counted from kMidnight) a key is in.
QString DayName(double key) {
  // Floor, not a plain cast, keeps days before kMidnight apart: one hour before it is -0.04 days,
  // which floor puts in D-1 while a cast would give D0.
  return QStringLiteral("D%1").arg(static_cast<int>(std::floor((key - kMidnight) / kDay)));
}

// Offsets and labels pair up by index. A case that leaves out the last field describes data that
// stays within one day.
struct LabelCase {
  const char* name;
  std::vector<double> offsets;  // seconds after kMidnight
  std::vector<const char*> labels;
  bool dataSpansDays = false;
};

class TimeTickLabelRule : public testing::TestWithParam<LabelCase> {};

TEST_P(TimeTickLabelRule, NamesTheDayWhereItChanges) {
  QVector<double> keys;
  for (double offset : GetParam().offsets) keys.append(kMidnight + offset);
  QVector<QString> expected;
  for (const char* label : GetParam().labels) expected.append(QString::fromUtf8(label));
  // DayName stands where the chart would supply a real date, so a failure here points at the label
  // rule and not at date formatting.
  EXPECT_EQ(TimeTickLabels(keys, DayName, GetParam().dataSpansDays), expected);
}

// Precision belongs to the whole set of ticks: one tick at 10:00:30 makes its neighbour read
// 10:00:00. A midnight tick reads 00:00 while no day needs naming, and is the bare date otherwise.
// In TicksCarryRounding the first tick is 0.4 ms short of midnight, where DayName alone would say
// D0; expecting D1 means the key is rounded before its day is asked for. BeforeNineteenSeventy
// cancels kMidnight to reach keys -3600 and 3600, on either side of key zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeTickLabelRule,
    testing::Values(LabelCase{"NoTicks", {}, {}}, LabelCase{"OneTick", {12 * kHour}, {"12:00"}},
                    LabelCase{"WithinADay",
                              {10 * kHour, 10 * kHour + 900, 10 * kHour + 1800, 23 * kHour + 3540},
                              {"10:00", "10:15", "10:30", "23:59"}},
                    LabelCase{"MidnightAloneIsWithinItsDay",
                              {0, 6 * kHour, 12 * kHour},
                              {"00:00", "06:00", "12:00"}},
                    LabelCase{"AcrossMidnight",
                              {22 * kHour, 23 * kHour, kDay, kDay + kHour},
                              {"D0 22:00", "23:00", "D1", "01:00"}},
                    LabelCase{"DayChangesBetweenTicksOffMidnight",
                              {20 * kHour, kDay + 4 * kHour, kDay + 12 * kHour},
                              {"D0 20:00", "D1 04:00", "12:00"}},
                    LabelCase{"WholeDays", {0, kDay, 2 * kDay, 3 * kDay}, {"D0", "D1", "D2", "D3"}},
                    LabelCase{"TicksCarryRounding",
                              {kDay - 0.0004, 2 * kDay + 6 * kHour + 0.0004},
                              {"D1", "D2 06:00"}},
                    LabelCase{"BeforeNineteenSeventy",
                              {-kMidnight - kHour, -kMidnight + kHour},
                              {"D-20799 23:00", "D-20798 01:00"}},
                    LabelCase{"SecondsWhenMinutesWouldRepeat",
                              {10 * kHour, 10 * kHour + 30, 10 * kHour + 60, 10 * kHour + 90},
                              {"10:00:00", "10:00:30", "10:01:00", "10:01:30"}},
                    LabelCase{"TenthsBelowASecond",
                              {10 * kHour, 10 * kHour + 0.2, 10 * kHour + 0.4},
                              {"10:00:00.0", "10:00:00.2", "10:00:00.4"}},
                    LabelCase{"Milliseconds",
                              {10 * kHour + 0.005, 10 * kHour + 0.010},
                              {"10:00:00.005", "10:00:00.010"}},
                    LabelCase{"SecondsAcrossMidnight",
                              {kDay - 30, kDay, kDay + 30},
                              {"D0 23:59:30", "D1", "00:00:30"}},
                    LabelCase{"ADayOfDataOfManyDaysIsNamed",
                              {14 * kHour, 16 * kHour, 18 * kHour},
                              {"D0 14:00", "16:00", "18:00"},
                              true},
                    LabelCase{"ItsMidnightAlone", {kDay, kDay + 6 * kHour}, {"D1", "06:00"}, true}),
    [](const testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

// The labels the chart's ticker gives a time axis from `from` to `to` (seconds after
// kMidnight), under the locale in force.
QVector<QString> AxisLabels(double from, double to, QVector<double>* placed = nullptr) {
  // Each call builds a fresh ticker, so no setting carries over from one range to the next.
  DayNamingTicker ticker;
  ticker.setTickCount(6);
  QVector<double> ticks;
  QVector<QString> labels;
  // A caller that wants the tick positions passes its own vector; otherwise they land in a local
  // one and are dropped. Position i belongs to label i.
  if (placed == nullptr) placed = &ticks;
  // The QLocale argument stays C in every test, yet German dates are expected under the German
  // locale: the date has to come from the locale in force, not from this argument. The null
  // pointer means that no sub-ticks are wanted.
  ticker.generate(QCPRange(kMidnight + from, kMidnight + to), QLocale::c(), QLatin1Char('g'), 6,
                  *placed, nullptr, &labels);
  return labels;
}

// Counts labels, not occurrences: a label holding the text twice still adds one.
int CountContaining(const QVector<QString>& labels, const QString& text) {
  int count = 0;
  for (const QString& label : labels) count += label.contains(text) ? 1 : 0;
  return count;
}

struct LocaleCase {
  const char* locale;
  const char* firstDay;   // 2026-12-11 in the locale's short date
  const char* secondDay;  // 2026-12-12
};

class DayNamingTickerUnder : public testing::TestWithParam<LocaleCase> {};

TEST_P(DayNamingTickerUnder, ThreeSpans) {
  ScopedLocale locale(GetParam().locale);
  ASSERT_LOCALE(locale, GetParam().locale);
  const QString first = QString::fromUtf8(GetParam().firstDay);
  const QString second = QString::fromUtf8(GetParam().secondDay);

  const QVector<QString> withinDay = AxisLabels(9 * kHour, 15 * kHour);
  // Without a minimum size the loop below would pass on an empty list.
  ASSERT_GE(withinDay.size(), 3);
  for (const QString& label : withinDay) {
    // Anchored at both ends, so a date before the time or seconds after it fails the match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(label).hasMatch())
        << label.toStdString();
  }

  const QVector<QString> acrossMidnight = AxisLabels(20 * kHour, kDay + 4 * kHour);
  ASSERT_GE(acrossMidnight.size(), 3);
  EXPECT_TRUE(acrossMidnight.first().startsWith(first)) << acrossMidnight.first().toStdString();
  // Together with the next check this pins the midnight tick: one label mentions the second day,
  // and since contains on a vector compares whole elements, that label is the date with no time.
  EXPECT_EQ(CountContaining(acrossMidnight, second), 1);
  EXPECT_TRUE(acrossMidnight.contains(second)) << "midnight names its day alone";

  QVector<double> ticks;
  const QVector<QString> days = AxisLabels(0, 23 * kDay, &ticks);
  ASSERT_GE(days.size(), 3);
  for (qsizetype i = 0; i < ticks.size(); ++i) {
    // The expected date is formatted from the tick's own key under the same locale, so the test
    // needs no list of where the ticker puts its ticks.
    EXPECT_EQ(days[i].toStdString(), FormatShortDate(DateTimeFromKey(ticks[i]))) << "tick " << i;
  }
  // A set drops duplicates, so its size falls below the list's as soon as two labels are equal.
  EXPECT_EQ(QSet<QString>(days.cbegin(), days.cend()).size(), days.size())
      << "each tick of a span of 23 days names its own day";
  for (const QString& label : days) {
    EXPECT_FALSE(label.contains(QLatin1Char(':')))
        << "whole-day ticks say the date alone: " << label.toStdString();
  }
}

// What a label says of its tick, read back: the date part (if any) dropped and the time of day
// in milliseconds, or -1 for a date alone.
long long ReadBack(const QString& label, int* decimals) {
  // Anchored only at the end, so a date in front is skipped whatever its format. Seconds are
  // optional, and a fraction can follow only where there are seconds.
  const QRegularExpressionMatch time =
      QRegularExpression(QStringLiteral("(\\d\\d):(\\d\\d)(?::(\\d\\d)(?:\\.(\\d+))?)?$"))
          .match(label);
  // Returns before decimals is written, so the caller's value stays as it was.
  if (!time.hasMatch()) return -1;
  const QString fraction = time.captured(4);
  *decimals = time.captured(3).isEmpty() ? -1 : static_cast<int>(fraction.size());
  long long ms = (time.captured(1).toLongLong() * 60 + time.captured(2).toLongLong()) * 60000 +
                 time.captured(3).toLongLong() * 1000;
  // Pads the fraction to three digits to read it as milliseconds: "2" becomes "200", and "25"
  // becomes "2500", cut to "250".
  if (!fraction.isEmpty()) ms += (fraction + QStringLiteral("00")).left(3).toLongLong();
  return ms;
}

// Views from ten seconds to three hundred days, starting at an odd moment: every label reads
// its own tick's time to the precision it shows, and no two read the same.
TEST_P(DayNamingTickerUnder, EveryViewReadsRight) {
  ScopedLocale locale(GetParam().locale);
  ASSERT_LOCALE(locale, GetParam().locale);
  // 19:42:13.25 is 70933.25 s, off every round step, so the ticks cannot simply start at the edge
  // of the view.
  const double start = 19 * kHour + 42 * 60 + 13.25;
  for (double span : {10.0, 60.0, 300.0, 3600.0, 6 * kHour, kDay, 7 * kDay, 300 * kDay}) {
    QVector<double> ticks;
    const QVector<QString> labels = AxisLabels(start, start + span, &ticks);
    ASSERT_GE(labels.size(), 2) << span;
    EXPECT_EQ(QSet<QString>(labels.cbegin(), labels.cend()).size(), labels.size())
        << span << " s: " << labels.join(QLatin1Char('|')).toStdString();
    for (qsizetype i = 0; i < ticks.size(); ++i) {
      int decimals = -1;
      const long long shown = ReadBack(labels[i], &decimals);
      if (shown < 0) continue;  // a date alone, at midnight
      // Key zero is a midnight, so the remainder by a day is the time of day. Rounding to whole
      // milliseconds removes floating-point noise before the integer arithmetic below.
      const long long tick = std::llround(std::fmod(ticks[i], kDay) * 1000.0);
      long long unit = 60000;
      // The unit is the smallest step the label can show: a minute without seconds, a second
      // without a fraction, then 100, 10 or 1 ms.
      if (decimals >= 0) unit = decimals == 0 ? 1000 : decimals == 1 ? 100 : decimals == 2 ? 10 : 1;
      EXPECT_EQ(shown, tick / unit * unit)
          << span << " s, tick " << i << ": " << labels[i].toStdString();
      // The check above alone would accept a label that is too coarse. A tick at 19:42:15 is
      // 70935000 ms; labelled "19:42" it reads 70920000, which matches after cutting to the
      // minute, but the remainder of 15000 fails here.
      EXPECT_EQ(tick % unit, 0) << "a label that hides a part its tick has: "
                                << labels[i].toStdString();
    }
  }
}

TEST_P(DayNamingTickerUnder, AViewInsideOneDayOfManyNamesIt) {
  ScopedLocale locale(GetParam().locale);
  ASSERT_LOCALE(locale, GetParam().locale);
  DayNamingTicker ticker;
  // Has to come before generate. The view itself stays inside one day, and without this its labels
  // would be bare times, as in the first span of ThreeSpans.
  ticker.SetDataSpansDays(true);
  QVector<double> ticks;
  QVector<QString> labels;
  ticker.generate(QCPRange(kMidnight + 14 * kHour, kMidnight + 20 * kHour), QLocale::c(),
                  QLatin1Char('g'), 6, ticks, nullptr, &labels);
  ASSERT_GE(labels.size(), 2);
  EXPECT_EQ(labels.first(), QString::fromUtf8(GetParam().firstDay) + QStringLiteral(" 14:00"));
  // Five characters are just hours and minutes, so the day is not repeated on the second tick.
  EXPECT_EQ(labels[1].size(), 5) << labels[1].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Locales, DayNamingTickerUnder,
                         testing::Values(LocaleCase{"C", "12/11/26", "12/12/26"},
                                         LocaleCase{"de_DE.UTF-8", "11.12.2026", "12.12.2026"}),
                         [](const testing::TestParamInfo<LocaleCase>& info) {
                           // Test names may not hold the dot and hyphen of "de_DE.UTF-8", so the
                           // index picks a plain word.
                           return info.index == 0 ? std::string("C") : std::string("German");
                         });

}  // namespace

// The printed page's footer: what it says with everything known, and what it leaves out when
// it is not (a replayed log has no meter; the alarm is off; no temperature in view).
#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>

#include "chart/PrintFooter.h"
#include "tests/support/ScopedLocale.h"

namespace {

constexpr double kSecond = 1.0 / 86400.0;
// 2026-12-11 06:00.
const DateTime kMorning = 46367.0 + 6 * 3600 * kSecond;

PrintFacts Everything() {
  PrintFacts facts;
  facts.logName = QStringLiteral("qez1.txt");
  facts.from = kMorning;
  facts.to = kMorning + 12 * 3600 * kSecond;
  facts.model = QStringLiteral("TM-2");
  facts.alarm = PrintFacts::Thresholds{25, -5};
  facts.shown = StatisticsOf({kMorning, kMorning + kSecond, kMorning + 2 * kSecond},
                             {20.0, 21.5, std::nan("")});
  return facts;
}

TEST(PrintFooter, SaysWhatThePageShows) {
  ScopedLocale locale("C");
  ASSERT_LOCALE(locale, "C");
  EXPECT_EQ(PrintFooterLines(Everything()),
            QStringList({QStringLiteral("Log: qez1.txt   Shown: 12/11/26 06:00:00 to 12/11/26 "
                                        "18:00:00 (12 h)   Meter: TM-2   Alarm: high 25, low -5"),
                         QStringLiteral("Readings: 2   Minimum: 20.00   Maximum: 21.50   "
                                        "Mean: 20.75")}));
}

TEST(PrintFooter, LeavesOutWhatIsNotKnown) {
  ScopedLocale locale("C");
  ASSERT_LOCALE(locale, "C");
  PrintFacts facts = Everything();
  facts.model.clear();
  facts.alarm.reset();
  facts.shown = StatisticsOf({kMorning}, {std::nan("")});
  EXPECT_EQ(PrintFooterLines(facts),
            QStringList({QStringLiteral("Log: qez1.txt   Shown: 12/11/26 06:00:00 to 12/11/26 "
                                        "18:00:00 (12 h)"),
                         QStringLiteral("No temperature shown.")}));
}

// A log compared: how it is laid and the figures of its readings shown, under the others.
TEST(PrintFooter, AddsTheLogComparedWithItsFigures) {
  ScopedLocale locale("C");
  ASSERT_LOCALE(locale, "C");
  PrintFacts facts = Everything();
  facts.compared = PrintFacts::Compared{QStringLiteral("last-week.txt, by clock time, 7 d later"),
                                        StatisticsOf({kMorning - 7}, {18.25})};
  QStringList lines = PrintFooterLines(facts);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[2], QStringLiteral("Compared with last-week.txt, by clock time, 7 d later"));
  EXPECT_EQ(lines[3],
            QStringLiteral("Its readings: 1   Minimum: 18.25   Maximum: 18.25   Mean: 18.25"));
  facts.compared->shown = ViewStatistics();
  EXPECT_EQ(PrintFooterLines(facts).constLast(), QStringLiteral("None of its temperatures shown."));
}

}  // namespace

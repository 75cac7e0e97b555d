// The figures of the chart's view: which points count, the extremes and when they were
// reached, the mean and the span, and how the dialog words them.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "chart/ViewStatistics.h"

namespace {

// Runs StatisticsOf on small hand-made series and compares every figure with values worked out by
// hand, then passes its result on to StatisticsText to check the wording. Times are in days and
// all lie a whole number of seconds after one fixed noon. NaN and both infinities stand for gaps,
// which must not influence any figure.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kSecond = 1.0 / 86400.0;
constexpr DateTime kNoon = 46367.5;  // 2026-12-11 12:00

DateTime At(int seconds) { return kNoon + seconds * kSecond; }

// The expected figures are listed as count, minimum, maximum, mean, time of the minimum, time of
// the maximum, first and last time.
struct StatisticsCase {
  const char* name;
  std::vector<DateTime> xs;
  std::vector<double> ys;
  ViewStatistics expected;
};

class StatisticsOfView : public testing::TestWithParam<StatisticsCase> {};

TEST_P(StatisticsOfView, CountsOnlyTemperatures) {
  const StatisticsCase& c = GetParam();
  const ViewStatistics got = StatisticsOf(c.xs, c.ys);
  EXPECT_EQ(got.count, c.expected.count);
  // With nothing counted the other figures have no expected value, so they are not compared.
  if (c.expected.count == 0) return;
  EXPECT_DOUBLE_EQ(got.minimum, c.expected.minimum);
  EXPECT_DOUBLE_EQ(got.maximum, c.expected.maximum);
  EXPECT_DOUBLE_EQ(got.mean, c.expected.mean);
  // Near 46367 days the tolerance of this comparison is a few microseconds, so points one second
  // apart cannot be confused.
  EXPECT_DOUBLE_EQ(got.minimumAt, c.expected.minimumAt);
  EXPECT_DOUBLE_EQ(got.maximumAt, c.expected.maximumAt);
  EXPECT_DOUBLE_EQ(got.first, c.expected.first);
  EXPECT_DOUBLE_EQ(got.last, c.expected.last);
}

// In GapsLeftOut only 10 and -2 count, at seconds 1 and 3: the mean is 8 / 2 = 4, and the span
// runs from 1 to 3 although the series runs from 0 to 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatisticsOfView,
    testing::Values(StatisticsCase{"Empty", {}, {}, {}},
                    StatisticsCase{"AllNaN", {At(0), At(1), At(2)}, {kNaN, kNaN, kInf}, {}},
                    StatisticsCase{"OnePoint",
                                   {At(5)},
                                   {21.5},
                                   {1, 21.5, 21.5, 21.5, At(5), At(5), At(5), At(5)}},
                    StatisticsCase{"Several",
                                   {At(0), At(10), At(20), At(30)},
                                   {20.0, 18.5, 23.0, 22.5},
                                   {4, 18.5, 23.0, 21.0, At(10), At(20), At(0), At(30)}},
                    // The first time an extreme was reached is the one reported.
                    StatisticsCase{"Ties",
                                   {At(0), At(1), At(2), At(3), At(4)},
                                   {19.0, 25.0, 19.0, 25.0, 22.0},
                                   {5, 19.0, 25.0, 22.0, At(0), At(1), At(0), At(4)}},
                    // Gaps neither count nor start or end the span, not even at its ends.
                    StatisticsCase{"GapsLeftOut",
                                   {At(0), At(1), At(2), At(3), At(4)},
                                   {kNaN, 10.0, -kInf, -2.0, kNaN},
                                   {2, -2.0, 10.0, 4.0, At(3), At(1), At(1), At(3)}},
                    // A flat line: both extremes where it starts.
                    StatisticsCase{"Flat",
                                   {At(0), At(60), At(120)},
                                   {-5.5, -5.5, -5.5},
                                   {3, -5.5, -5.5, -5.5, At(0), At(0), At(0), At(120)}}),
    [](const testing::TestParamInfo<StatisticsCase>& info) { return info.param.name; });

// One point that is a gap gives a count of zero, the same as an empty view.
TEST(StatisticsText, SaysWhenThereIsNothingToCount) {
  EXPECT_EQ(StatisticsText(StatisticsOf({At(0)}, {kNaN})),
            QStringLiteral("No temperature in view."));
}

TEST(StatisticsText, GivesFiguresTimesAndSpan) {
  // 3725 s is 3600 + 120 + 5, hence 1 h 2 min 5 s, and the mean is 39.5 / 2 = 19.75.
  const QString text = StatisticsText(StatisticsOf({At(0), At(3725)}, {18.25, 21.25}));
  EXPECT_TRUE(text.contains(QStringLiteral("Readings: 2"))) << text.toStdString();
  // The text looked for ends before the time itself, so this test does not fix how times are
  // written.
  EXPECT_TRUE(text.contains(QStringLiteral("Minimum: 18.25 at "))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Maximum: 21.25 at "))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Mean: 19.75"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Span: 1 h 2 min 5 s"))) << text.toStdString();
}

}  // namespace

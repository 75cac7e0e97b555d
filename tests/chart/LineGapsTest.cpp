// Gaps in time on the temperature line, apart from the chart: the thresholds while measuring
// and in a replay, the median step of a log, where the gaps are, and where a drawn line breaks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/LineGaps.h"

namespace {

TEST(LineGapThresholds, Live) {
  // A few cycles, each the pause plus the two-second exchange.
  EXPECT_DOUBLE_EQ(LiveGapThreshold(0), 6.0);
  EXPECT_DOUBLE_EQ(LiveGapThreshold(3000), 15.0);
  EXPECT_DOUBLE_EQ(LiveGapThreshold(58000), 180.0);
  EXPECT_DOUBLE_EQ(LiveGapThreshold(-5), 6.0);
}

TEST(LineGapThresholds, Replay) {
  EXPECT_DOUBLE_EQ(ReplayGapThreshold(60.0), 300.0);
  EXPECT_DOUBLE_EQ(ReplayGapThreshold(4.0), 20.0);
  // A fast log still needs some seconds of silence for a gap.
  EXPECT_DOUBLE_EQ(ReplayGapThreshold(1.0), 10.0);
  EXPECT_DOUBLE_EQ(ReplayGapThreshold(0.0), 10.0);
}

struct MedianCase {
  const char* name;
  std::vector<double> keys;
  double median;
};

class MedianStepOf : public testing::TestWithParam<MedianCase> {};

TEST_P(MedianStepOf, Keys) { EXPECT_DOUBLE_EQ(MedianStep(GetParam().keys), GetParam().median); }

INSTANTIATE_TEST_SUITE_P(
    Cases, MedianStepOf,
    testing::Values(MedianCase{"Empty", {}, 0.0}, MedianCase{"OneKey", {5.0}, 0.0},
                    MedianCase{"TwoKeys", {5.0, 9.0}, 4.0},
                    MedianCase{"RegularWithOneHole", {0, 2, 4, 6, 106, 108, 110}, 2.0},
                    MedianCase{"MostlySlow", {0, 60, 120, 122, 180, 240}, 60.0}),
    [](const testing::TestParamInfo<MedianCase>& info) { return std::string(info.param.name); });

TEST(MedianStepOf, ALongLogWithAMissingStretch) {
  // A million records two seconds apart, with a day missing in the middle.
  std::vector<double> keys;
  keys.reserve(1000000);
  double key = 1.7e9;
  for (int i = 0; i < 1000000; ++i) {
    keys.push_back(key);
    key += i == 500000 ? 86400.0 : 2.0;
  }
  EXPECT_DOUBLE_EQ(MedianStep(keys), 2.0);
}

struct GapCase {
  const char* name;
  std::vector<double> keys;
  double threshold;
  std::vector<TimeGap> gaps;
};

class FindGapsIn : public testing::TestWithParam<GapCase> {};

TEST_P(FindGapsIn, Keys) {
  EXPECT_EQ(FindGaps(GetParam().keys, GetParam().threshold), GetParam().gaps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindGapsIn,
    testing::Values(GapCase{"Regular", {0, 2, 4, 6, 8}, 6.0, {}},
                    GapCase{"OneHole", {0, 2, 4, 40, 42}, 6.0, {{4, 40}}},
                    GapCase{"ExactlyTheThresholdIsNoGap", {0, 6, 12}, 6.0, {}},
                    GapCase{"TwoHoles", {0, 10, 12, 30}, 6.0, {{0, 10}, {12, 30}}},
                    GapCase{"NoThreshold", {0, 100, 200}, 0.0, {}},
                    GapCase{"OnePoint", {7}, 6.0, {}}),
    [](const testing::TestParamInfo<GapCase>& info) { return std::string(info.param.name); });

// Writes a polyline as "x,y x,y | x,y" with "|" for a break.
std::string Describe(const QVector<QPointF>& lines) {
  std::string out;
  for (const QPointF& p : lines) {
    if (!out.empty()) out += ' ';
    out += std::isnan(p.x()) ? std::string("|")
                             : std::to_string(static_cast<int>(p.x())) + "," +
                                   std::to_string(static_cast<int>(p.y()));
  }
  return out;
}

struct BreakCase {
  const char* name;
  QVector<QPointF> lines;
  double maxStep;
  const char* drawn;
};

class BreakAtGapsIn : public testing::TestWithParam<BreakCase> {};

TEST_P(BreakAtGapsIn, Polyline) {
  EXPECT_EQ(Describe(BreakAtGaps(GetParam().lines, GetParam().maxStep)), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BreakAtGapsIn,
    testing::Values(BreakCase{"Empty", {}, 3.0, ""},
                    BreakCase{"Joined", {{0, 5}, {2, 6}, {4, 7}}, 3.0, "0,5 2,6 4,7"},
                    BreakCase{
                        "OneBreak", {{0, 5}, {2, 6}, {20, 7}, {22, 8}}, 3.0, "0,5 2,6 | 20,7 22,8"},
                    BreakCase{"VerticalRunsOfAPixelStayJoined",
                              {{0, 5}, {0, 9}, {1, 4}, {1, 8}, {10, 6}},
                              3.0,
                              "0,5 0,9 1,4 1,8 | 10,6"},
                    BreakCase{"ReversedAxis", {{20, 5}, {18, 6}, {2, 7}}, 3.0, "20,5 18,6 | 2,7"}),
    [](const testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

}  // namespace

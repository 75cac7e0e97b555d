// The chart's point store: each point keeps its reading's text through points added out of
// order, at equal times and in batches; the extremes count temperatures only; the usual step
// is the median of the steps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "chart/ChartBatch.h"
#include "chart/ChartKeys.h"
#include "chart/LineGaps.h"
#include "chart/PointStore.h"

namespace {

constexpr double kNoTemperature = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// A day's start in chart keys, seconds counted from it.
const double kFirstDayKey = KeyFromDateTime(46367.0);

// One point as it reaches the store: alone (AddPoint, then its text as the window keeps it)
// or as the `batch`th batch of points.
struct Step {
  double second = 0.0;
  double value = 0.0;
  const char* text = nullptr;
  int batch = -1;
};

// A point as the walk hands it out; `value` NaN for no temperature.
struct Walked {
  double second = 0.0;
  double value = 0.0;
  std::string text;
};

struct StoreCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<Walked> walked;
  std::optional<std::pair<double, double>> extremes;
};

void Fill(PointStore& store, const std::vector<Step>& steps) {
  for (std::size_t i = 0; i < steps.size();) {
    const Step& step = steps[i];
    if (step.batch < 0) {
      store.Add(kFirstDayKey + step.second, step.value);
      if (step.text) store.KeepText(kFirstDayKey + step.second, QString::fromLatin1(step.text));
      ++i;
      continue;
    }
    ChartBatch batch;
    std::size_t index = 0;
    for (; i < steps.size() && steps[i].batch == step.batch; ++i, ++index) {
      batch.Add(DateTimeFromKey(kFirstDayKey + steps[i].second), steps[i].value);
      if (steps[i].text) batch.KeepText(index, QString::fromLatin1(steps[i].text));
    }
    store.Add(std::move(batch));
  }
}

std::vector<Walked> WalkAll(const PointStore& store) {
  std::vector<Walked> walked;
  store.Walk({0, store.Size()}, [&walked](DateTime x, double y, const QString& text) {
    walked.push_back({KeyFromDateTime(x) - kFirstDayKey, y, text.toStdString()});
  });
  return walked;
}

class PointStoreOf : public testing::TestWithParam<StoreCase> {};

TEST_P(PointStoreOf, KeepsEachTextWithItsPoint) {
  PointStore store;
  Fill(store, GetParam().steps);
  const std::vector<Walked> walked = WalkAll(store);
  const std::vector<Walked>& expected = GetParam().walked;
  ASSERT_EQ(walked.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(walked[i].second, expected[i].second, 1e-5);
    if (std::isnan(expected[i].value)) {
      EXPECT_TRUE(std::isnan(walked[i].value)) << walked[i].value;
    } else {
      EXPECT_EQ(walked[i].value, expected[i].value);
    }
    EXPECT_EQ(walked[i].text, expected[i].text);
  }
  const ValueRange& values = store.Values();
  ASSERT_EQ(values.any, GetParam().extremes.has_value());
  if (values.any) {
    EXPECT_EQ(values.lowest, GetParam().extremes->first);
    EXPECT_EQ(values.highest, GetParam().extremes->second);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointStoreOf,
    testing::Values(StoreCase{"InOrder",
                              {{0, 20.0}, {10, kNoTemperature, "E-1"}, {20, 21.5}},
                              {{0, 20.0, ""}, {10, kNoTemperature, "E-1"}, {20, 21.5, ""}},
                              std::pair(20.0, 21.5)},
                    StoreCase{"AGapAddedOutOfOrderTakesItsOwnText",
                              {{0, 20.0}, {30, kNoTemperature, "late"}, {10, kNoTemperature, "early"}},
                              {{0, 20.0, ""}, {10, kNoTemperature, "early"}, {30, kNoTemperature, "late"}},
                              std::pair(20.0, 20.0)},
                    // The point added later at an earlier time goes in front of those at its time.
                    StoreCase{"GapsAtOneTimeKeepTheirOwnTexts",
                              {{10, kNoTemperature, "A"}, {20, 22.0}, {10, 19.5}, {10, kNoTemperature, "B"}},
                              {{10, kNoTemperature, "B"}, {10, 19.5, ""}, {10, kNoTemperature, "A"}, {20, 22.0, ""}},
                              std::pair(19.5, 22.0)},
                    StoreCase{"AGapWithoutText",
                              {{0, kNoTemperature}, {10, kInf}, {20, kNoTemperature, "E-2"}},
                              {{0, kNoTemperature, ""}, {10, kNoTemperature, ""}, {20, kNoTemperature, "E-2"}},
                              std::nullopt},
                    StoreCase{"ATextForATemperatureIsDropped",
                              {{0, 18.0, "18.0"}},
                              {{0, 18.0, ""}},
                              std::pair(18.0, 18.0)},
                    StoreCase{"AnUnsortedBatchKeepsItsTexts",
                              {{30, kNoTemperature, "c", 0}, {10, kNoTemperature, "a", 0}, {20, -4.0, nullptr, 0}},
                              {{10, kNoTemperature, "a"}, {20, -4.0, ""}, {30, kNoTemperature, "c"}},
                              std::pair(-4.0, -4.0)},
                    StoreCase{"ABatchAfterPointsWithTexts",
                              {{5, kNoTemperature, "first"},
                               {15, kNoTemperature, "second", 0},
                               {25, 18.0, nullptr, 0},
                               {0, kNoTemperature, "before", 1},
                               {15, 30.0, nullptr, 1},
                               {40, kNoTemperature, "last"}},
                              {{0, kNoTemperature, "before"},
                               {5, kNoTemperature, "first"},
                               {15, kNoTemperature, "second"},
                               {15, 30.0, ""},
                               {25, 18.0, ""},
                               {40, kNoTemperature, "last"}},
                              std::pair(18.0, 30.0)}),
    [](const testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

TEST(PointStore, WalksTheSpanBetweenTwoTimesAndFindsTheNearestPoint) {
  PointStore store;
  for (int second = 0; second <= 50; second += 10) store.Add(kFirstDayKey + second, 20.0 + second);
  store.Add(kFirstDayKey + 60, kNoTemperature);
  ASSERT_TRUE(store.KeepText(kFirstDayKey + 60, QStringLiteral("E-3")));
  EXPECT_FALSE(store.KeepText(kFirstDayKey + 60, QStringLiteral("E-4"))) << "the gap has its text";

  const PointStore::Span span = store.Between(kFirstDayKey + 10, kFirstDayKey + 30);
  EXPECT_EQ(span.from, 1);
  EXPECT_EQ(span.to, 4) << "both ends included";
  const PointStore::Span none = store.Between(kFirstDayKey + 31, kFirstDayKey + 39);
  EXPECT_EQ(none.to - none.from, 0);

  const auto nearest = [&store](double second) {
    std::vector<Walked> found;
    store.Walk(store.Nearest(kFirstDayKey + second), [&found](DateTime x, double y, const QString& text) {
      found.push_back({KeyFromDateTime(x) - kFirstDayKey, y, text.toStdString()});
    });
    return found;
  };
  ASSERT_EQ(nearest(14).size(), 1u);
  EXPECT_EQ(nearest(14)[0].value, 30.0);
  EXPECT_EQ(nearest(15)[0].value, 30.0) << "of two as near, the earlier";
  EXPECT_EQ(nearest(-100)[0].value, 20.0);
  EXPECT_EQ(nearest(1000)[0].text, "E-3");
  EXPECT_TRUE(std::isnan(nearest(1000)[0].value));

  store.Clear();
  EXPECT_EQ(store.Size(), 0);
  EXPECT_TRUE(nearest(0).empty());
  EXPECT_FALSE(store.Values().any);
}

// The usual step of a replay and the step the gaps are measured against come from one rule.
TEST(PointStore, TheUsualStepOfABatchIsTheMedianOfItsSteps) {
  std::vector<double> keys;
  ChartBatch batch;
  for (int i = 0; i < 9000; ++i) {
    // Two seconds apart, with an hour missing in the middle and a few short steps.
    const double second = i * 2.0 + (i >= 4500 ? 3600.0 : 0.0) - (i % 97 == 0 ? 1.0 : 0.0);
    keys.push_back(kFirstDayKey + second);
    batch.Add(DateTimeFromKey(kFirstDayKey + second), 20.0);
  }
  EXPECT_NEAR(batch.MedianStep(), 2.0, 1e-5);
  EXPECT_NEAR(batch.MedianStep(), MedianStep(keys), 1e-5);
  EXPECT_EQ(ChartBatch().MedianStep(), 0.0);
}

// A replay hands its points over a run at a time: the batch holds what it holds when it takes
// them one by one, gaps, infinities and a clock set back included, after points taken singly.
TEST(PointStore, ABatchTakesARunAsItTakesPointsOneByOne) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> xs = {46367.5, 46367.6, 46367.7, 46367.65, 46367.8, 46367.9};
  const std::vector<double> ys = {21.5, nan, -3.25, inf, 22.0, -inf};
  for (const std::size_t single : {std::size_t{0}, std::size_t{2}}) {
    for (const std::size_t end : {std::size_t{3}, xs.size()}) {
      SCOPED_TRACE(std::to_string(single) + " singly, to " + std::to_string(end));
      ChartBatch oneByOne, run;
      for (std::size_t i = 0; i < end; ++i) oneByOne.Take(xs[i], ys[i]);
      for (std::size_t i = 0; i < single; ++i) run.Take(xs[i], ys[i]);
      run.TakeMany(xs.data() + single, ys.data() + single, end - single);
      PointStore a, b;
      a.Add(std::move(oneByOne));
      b.Add(std::move(run));
      ASSERT_EQ(a.Size(), b.Size());
      EXPECT_EQ(a.Values().lowest, b.Values().lowest);
      EXPECT_EQ(a.Values().highest, b.Values().highest);
      std::vector<std::pair<double, double>> pa, pb;
      a.Walk({0, a.Size()}, [&pa](DateTime x, double y, const QString&) { pa.emplace_back(x, y); });
      b.Walk({0, b.Size()}, [&pb](DateTime x, double y, const QString&) { pb.emplace_back(x, y); });
      for (std::size_t i = 0; i < pa.size(); ++i) {
        EXPECT_EQ(pa[i].first, pb[i].first) << i;
        EXPECT_TRUE(std::isnan(pa[i].second) ? std::isnan(pb[i].second)
                                             : pa[i].second == pb[i].second) << i;
      }
      // Keys in order: the clock set back was seen, and the store sorted them.
      for (std::size_t i = 1; i < pb.size(); ++i) EXPECT_LE(pb[i - 1].first, pb[i].first);
    }
  }
}

}  // namespace

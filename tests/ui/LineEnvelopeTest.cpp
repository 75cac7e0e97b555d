// The reduced line the chart draws for long recordings: it must keep, for every slice of
// time, the first, lowest, highest and last point, stay the same whether built at once or
// point by point, follow points that arrive out of order, and keep every gap (a NaN value)
// as a break that no extreme and no line crosses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "ui/LineEnvelope.h"

namespace {

constexpr int kMany = 3 * LineEnvelope::kDirectLimit;
// Two-second samples from a day in 2026, as chart keys (seconds).
constexpr double kStart = 1.7e9;
constexpr double kStep = 2.0;

std::vector<QCPGraphData> Copy(const QCPGraphDataContainer& c) {
  return std::vector<QCPGraphData>(c.constBegin(), c.constEnd());
}

// Equal points, a NaN value matching a NaN value.
bool Same(const std::vector<QCPGraphData>& a, const std::vector<QCPGraphData>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const bool sameValue =
        a[i].value == b[i].value || (std::isnan(a[i].value) && std::isnan(b[i].value));
    if (a[i].key != b[i].key || !sameValue) return false;
  }
  return true;
}

// A wandering temperature with spikes, so slices have extremes in their middle.
std::vector<double> Walk(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> step(0.0, 0.2);
  std::vector<double> values(n);
  double t = 21.0;
  for (int i = 0; i < n; ++i) {
    t += step(random);
    values[i] = (i % 997 == 500) ? t + 15.0 : t;
  }
  return values;
}

// Every slice of the full line is represented by its first, last, lowest and highest value.
void ExpectSlicesKept(const std::vector<QCPGraphData>& all, const std::vector<QCPGraphData>& shown,
                      double sliceWidth) {
  ASSERT_TRUE(std::is_sorted(shown.begin(), shown.end(), qcpLessThanSortKey<QCPGraphData>));
  std::size_t s = 0;
  for (std::size_t i = 0; i < all.size();) {
    const double index = std::floor(all[i].key / sliceWidth);
    std::size_t j = i;
    double low = all[i].value, high = all[i].value;
    while (j < all.size() && std::floor(all[j].key / sliceWidth) == index) {
      low = std::min(low, all[j].value);
      high = std::max(high, all[j].value);
      ++j;
    }
    std::size_t e = s;
    double shownLow = shown[s].value, shownHigh = shown[s].value;
    while (e < shown.size() && std::floor(shown[e].key / sliceWidth) == index) {
      shownLow = std::min(shownLow, shown[e].value);
      shownHigh = std::max(shownHigh, shown[e].value);
      ++e;
    }
    ASSERT_GT(e, s) << "slice " << index << " has no point in the reduced line";
    EXPECT_LE(e - s, 4u);
    EXPECT_EQ(shown[s].key, all[i].key) << "first point of the slice";
    EXPECT_EQ(shown[e - 1].key, all[j - 1].key) << "last point of the slice";
    EXPECT_EQ(shownLow, low);
    EXPECT_EQ(shownHigh, high);
    i = j;
    s = e;
  }
  EXPECT_EQ(s, shown.size());
}

void ExpectSlicesKept(const QCPGraphDataContainer& full, const QCPGraphDataContainer& reduced,
                      double sliceWidth) {
  ExpectSlicesKept(Copy(full), Copy(reduced), sliceWidth);
}

// The runs of finite points between gaps.
std::vector<std::vector<QCPGraphData>> Runs(const std::vector<QCPGraphData>& points) {
  std::vector<std::vector<QCPGraphData>> runs(1);
  for (const QCPGraphData& p : points) {
    if (!std::isnan(p.value)) {
      runs.back().push_back(p);
    } else if (!runs.back().empty()) {
      runs.emplace_back();
    }
  }
  if (runs.back().empty()) runs.pop_back();
  return runs;
}

// The reduced line breaks where the full one does, and between the breaks keeps each slice
// of each run as it would keep a line without gaps.
void ExpectGapsKept(const QCPGraphDataContainer& full, const QCPGraphDataContainer& reduced,
                    double sliceWidth) {
  const auto fullRuns = Runs(Copy(full));
  const auto shownRuns = Runs(Copy(reduced));
  ASSERT_EQ(shownRuns.size(), fullRuns.size()) << "a gap is lost or made up";
  for (std::size_t r = 0; r < fullRuns.size(); ++r) {
    SCOPED_TRACE("run " + std::to_string(r));
    ExpectSlicesKept(fullRuns[r], shownRuns[r], sliceWidth);
  }
}

double SliceWidthFor(double width) {
  return std::exp2(std::ceil(std::log2(width / LineEnvelope::kSlicesPerAxis)));
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(LineEnvelope, FewPointsAreDrawnAsTheyAre) {
  LineEnvelope line;
  for (int i = 0; i < 100; ++i) line.Add(kStart + i * kStep, 20.0 + i);
  EXPECT_EQ(line.ForWidth(86400.0), line.Points());
  EXPECT_EQ(line.Points()->size(), 100);
}

TEST(LineEnvelope, ManyPointsAreReducedSliceBySlice) {
  const std::vector<double> values = Walk(kMany, 1);
  LineEnvelope line;
  for (int i = 0; i < kMany; ++i) line.Add(kStart + i * kStep, values[i]);
  const double width = kMany * kStep * 2.5;
  const auto reduced = line.ForWidth(width);
  ASSERT_NE(reduced, line.Points());
  EXPECT_LT(reduced->size(), 4 * LineEnvelope::kSlicesPerAxis);
  const double sliceWidth = std::exp2(std::ceil(std::log2(width / LineEnvelope::kSlicesPerAxis)));
  ExpectSlicesKept(*line.Points(), *reduced, sliceWidth);
}

// The copy kept up to date point by point equals one built from all the points at once.
TEST(LineEnvelope, GrowingPointByPointEqualsBuildingAtOnce) {
  const std::vector<double> values = Walk(kMany, 2);
  const double width = kMany * kStep;
  LineEnvelope growing, atOnce;
  for (int i = 0; i < kMany; ++i) {
    growing.Add(kStart + i * kStep, values[i]);
    atOnce.Add(kStart + i * kStep, values[i]);
    if (i > LineEnvelope::kDirectLimit && i % 7 == 0) growing.ForWidth(width);
  }
  EXPECT_TRUE(Same(Copy(*growing.ForWidth(width)), Copy(*atOnce.ForWidth(width))));
}

TEST(LineEnvelope, BatchAndOutOfOrderPointsRebuildTheCopy) {
  const std::vector<double> values = Walk(kMany, 3);
  QVector<QCPGraphData> batch(kMany);
  for (int i = 0; i < kMany; ++i) batch[i] = QCPGraphData(kStart + i * kStep, values[i]);
  LineEnvelope line;
  line.Add(batch, true);
  const double width = kMany * kStep;
  const auto before = Copy(*line.ForWidth(width));
  // The clock set back: a spike that belongs in the middle of the recording.
  const double middle = kStart + (kMany / 2) * kStep + 0.5;
  line.Add(middle, 99.0);
  const auto after = line.ForWidth(width);
  EXPECT_FALSE(Same(before, Copy(*after)));
  EXPECT_EQ(line.Points()->size(), kMany + 1);
  EXPECT_TRUE(std::is_sorted(line.Points()->constBegin(), line.Points()->constEnd(),
                             qcpLessThanSortKey<QCPGraphData>));
  const double sliceWidth = std::exp2(std::ceil(std::log2(width / LineEnvelope::kSlicesPerAxis)));
  ExpectSlicesKept(*line.Points(), *after, sliceWidth);
}

// Readings with no temperature among the points: alone in a slice's middle, in runs across
// slices, at the start and the end of the line, and at the same key as the next reading.
std::vector<QCPGraphData> WithGaps(int n, unsigned seed) {
  const std::vector<double> values = Walk(n, seed);
  const std::set<int> single = {1, 3000, 3001, 9000, 17'777, n - 1};
  std::vector<QCPGraphData> points;
  for (int i = 0; i < n; ++i) {
    const bool gap = single.count(i) > 0 || (i >= 12'000 && i < 12'300);
    points.emplace_back(kStart + i * kStep, gap ? kNaN : values[i]);
    // A record at the same second as a bad one, as a log can hold.
    if (i == 9000) points.emplace_back(kStart + i * kStep, values[i]);
  }
  return points;
}

TEST(LineEnvelope, GapsAreKeptAsBreaksWithoutExtremesAcrossThem) {
  const std::vector<QCPGraphData> points = WithGaps(kMany, 5);
  for (const double width : {kMany * kStep, kMany * kStep * 8}) {
    SCOPED_TRACE("axis " + std::to_string(width) + " keys wide");
    LineEnvelope line;
    for (const QCPGraphData& p : points) line.Add(p.key, p.value);
    EXPECT_TRUE(line.HasGaps());
    const auto reduced = line.ForWidth(width);
    ASSERT_NE(reduced, line.Points());
    ExpectGapsKept(*line.Points(), *reduced, SliceWidthFor(width));
  }
}

TEST(LineEnvelope, GapsGrowingPointByPointEqualBuildingAtOnce) {
  const std::vector<QCPGraphData> points = WithGaps(kMany, 6);
  const double width = kMany * kStep;
  LineEnvelope growing, atOnce, batch;
  int i = 0;
  for (const QCPGraphData& p : points) {
    growing.Add(p.key, p.value);
    atOnce.Add(p.key, p.value);
    if (++i > LineEnvelope::kDirectLimit && i % 7 == 0) growing.ForWidth(width);
  }
  batch.Add(QVector<QCPGraphData>(points.begin(), points.end()), true);
  const std::vector<QCPGraphData> built = Copy(*atOnce.ForWidth(width));
  EXPECT_TRUE(Same(Copy(*growing.ForWidth(width)), built));
  EXPECT_TRUE(Same(Copy(*batch.ForWidth(width)), built));
  EXPECT_TRUE(batch.HasGaps());
}

// An infinite value is no temperature either; Clear forgets the gaps.
TEST(LineEnvelope, InfinityIsAGapAndClearForgetsThem) {
  LineEnvelope line;
  for (int i = 0; i < kMany; ++i) {
    const double value = i == kMany / 2 ? std::numeric_limits<double>::infinity() : 20.0 + i % 5;
    line.Add(kStart + i * kStep, value);
  }
  EXPECT_TRUE(line.HasGaps());
  const auto reduced = Copy(*line.ForWidth(kMany * kStep));
  EXPECT_EQ(std::count_if(reduced.begin(), reduced.end(),
                          [](const QCPGraphData& p) { return std::isnan(p.value); }),
            1);
  EXPECT_TRUE(std::all_of(reduced.begin(), reduced.end(), [](const QCPGraphData& p) {
    return std::isnan(p.value) || (p.value >= 20.0 && p.value <= 24.0);
  }));
  line.Clear();
  EXPECT_FALSE(line.HasGaps());
}

TEST(LineEnvelope, AWiderAxisCoarsensTheCopyAndClearEmptiesIt) {
  const std::vector<double> values = Walk(kMany, 4);
  LineEnvelope line;
  for (int i = 0; i < kMany; ++i) line.Add(kStart + i * kStep, values[i]);
  const int fine = line.ForWidth(kMany * kStep)->size();
  const int coarse = line.ForWidth(kMany * kStep * 8)->size();
  EXPECT_LT(coarse, fine);
  // A slightly different width keeps the slices it has.
  EXPECT_EQ(line.ForWidth(kMany * kStep * 8 * 0.99)->size(), coarse);
  line.Clear();
  EXPECT_EQ(line.Points()->size(), 0);
  EXPECT_EQ(line.ForWidth(kMany * kStep)->size(), 0);
}

}  // namespace

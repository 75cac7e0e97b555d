// The reduced line the chart draws for long recordings: it must keep, for every slice of
// time, the first, lowest, highest and last point, stay the same whether built at once or
// point by point, and follow points that arrive out of order.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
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

bool Same(const std::vector<QCPGraphData>& a, const std::vector<QCPGraphData>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].key != b[i].key || a[i].value != b[i].value) return false;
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
void ExpectSlicesKept(const QCPGraphDataContainer& full, const QCPGraphDataContainer& reduced,
                      double sliceWidth) {
  std::vector<QCPGraphData> all = Copy(full), shown = Copy(reduced);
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

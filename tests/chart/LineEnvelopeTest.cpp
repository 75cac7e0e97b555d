// The reduced line the chart draws for long recordings: for every view it must keep, for
// every half pixel, the first, lowest, highest and last point, so that each pixel column
// shows the same extremes as the full line; stay the same whether built at once or point by
// point; follow points that arrive out of order; and keep every gap (a NaN value) as a break
// that no extreme and no line crosses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "chart/LineEnvelope.h"

namespace {

constexpr int kMany = 3 * LineEnvelope::kDirectLimit;
// Two-second samples from a day in 2026, as chart keys (seconds).
constexpr double kStart = 1.7e9;
constexpr double kStep = 2.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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

std::vector<QCPGraphData> Line(int n, unsigned seed) {
  const std::vector<double> values = Walk(n, seed);
  std::vector<QCPGraphData> points;
  for (int i = 0; i < n; ++i) points.emplace_back(kStart + i * kStep, values[i]);
  return points;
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

// Two-second readings with the meter away for three days in the middle.
std::vector<QCPGraphData> WithTimeGap(int n, unsigned seed) {
  std::vector<QCPGraphData> points = Line(n, seed);
  for (int i = n / 2; i < n; ++i) points[i].key += 3 * 86400.0;
  return points;
}

struct View {
  double lower, upper;
  int pixels;
};

// The points of `all` that the line over the view draws: those in it and one on either side.
std::vector<QCPGraphData> Drawn(const std::vector<QCPGraphData>& all, const View& v) {
  auto from = std::lower_bound(all.begin(), all.end(), v.lower,
                               [](const QCPGraphData& p, double k) { return p.key < k; });
  auto to = std::upper_bound(all.begin(), all.end(), v.upper,
                             [](double k, const QCPGraphData& p) { return k < p.key; });
  if (from != all.begin()) --from;
  if (to != all.end()) ++to;
  return std::vector<QCPGraphData>(from, to);
}

// Every slice of the view is represented by its first, last, lowest and highest value.
void ExpectSlicesKept(const std::vector<QCPGraphData>& all, const std::vector<QCPGraphData>& shown,
                      const View& v) {
  ASSERT_TRUE(std::is_sorted(shown.begin(), shown.end(), qcpLessThanSortKey<QCPGraphData>));
  const double width = LineEnvelope::SliceWidth(v.lower, v.upper, v.pixels);
  const auto sliceOf = [&](double key) { return std::floor((key - v.lower) / width); };
  // Where the run of points of slice `index` from `start` ends, and its lowest and highest value.
  struct Run {
    std::size_t end;
    double low, high;
  };
  const auto runOf = [&](const std::vector<QCPGraphData>& points, std::size_t start,
                         double index) {
    Run run{start, points[start].value, points[start].value};
    for (; run.end < points.size() && sliceOf(points[run.end].key) == index; ++run.end) {
      run.low = std::min(run.low, points[run.end].value);
      run.high = std::max(run.high, points[run.end].value);
    }
    return run;
  };
  std::size_t s = 0;
  for (std::size_t i = 0; i < all.size();) {
    const double index = sliceOf(all[i].key);
    const auto [j, low, high] = runOf(all, i, index);
    ASSERT_LT(s, shown.size()) << "slice " << index << " has no point in the reduced line";
    const auto [e, shownLow, shownHigh] = runOf(shown, s, index);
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
void ExpectGapsKept(const std::vector<QCPGraphData>& all, const std::vector<QCPGraphData>& shown,
                    const View& v) {
  const auto fullRuns = Runs(all);
  const auto shownRuns = Runs(shown);
  ASSERT_EQ(shownRuns.size(), fullRuns.size()) << "a gap is lost or made up";
  for (std::size_t r = 0; r < fullRuns.size(); ++r) {
    SCOPED_TRACE("run " + std::to_string(r));
    ExpectSlicesKept(fullRuns[r], shownRuns[r], v);
  }
}

// Each pixel column of the view holds the same lowest and highest value in both lines, and
// the reduced line starts and ends where the full one does.
void ExpectPixelsKept(const std::vector<QCPGraphData>& all, const std::vector<QCPGraphData>& shown,
                      const View& v) {
  const int pixels = std::max(v.pixels, LineEnvelope::kFewestPixels);
  const double pixel = (v.upper - v.lower) / pixels;
  struct Column {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
  };
  const auto columns = [&](const std::vector<QCPGraphData>& points) {
    std::vector<Column> result(static_cast<std::size_t>(pixels));
    for (const QCPGraphData& p : points) {
      const double c = std::floor((p.key - v.lower) / pixel);
      if (c < 0 || c >= pixels || std::isnan(p.value)) continue;
      Column& column = result[static_cast<std::size_t>(c)];
      column.low = std::min(column.low, p.value);
      column.high = std::max(column.high, p.value);
    }
    return result;
  };
  const std::vector<Column> full = columns(all), reduced = columns(shown);
  int differing = 0;
  for (int c = 0; c < pixels; ++c) {
    differing += full[c].low != reduced[c].low || full[c].high != reduced[c].high;
  }
  EXPECT_EQ(differing, 0) << "pixel columns whose extremes differ";
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().key, all.front().key);
  EXPECT_EQ(shown.back().key, all.back().key);
}

LineEnvelope Filled(const std::vector<QCPGraphData>& points) {
  LineEnvelope line;
  for (const QCPGraphData& p : points) line.Add(p.key, p.value);
  return line;
}

TEST(LineEnvelope, FewPointsAreDrawnAsTheyAre) {
  LineEnvelope line;
  for (int i = 0; i < 100; ++i) line.Add(kStart + i * kStep, 20.0 + i);
  EXPECT_EQ(line.ForView(kStart, kStart + 86400.0, 625), line.Points());
  EXPECT_EQ(line.Points()->size(), 100);
}

struct ViewCase {
  const char* name;
  std::vector<QCPGraphData> (*points)(int, unsigned);
  double from, to;  // the view, in fractions of the line's span
  int pixels;
};

// Whole lines, zoomed views anywhere along them, views past either end, views across a gap
// in time and across readings with no temperature, on narrow and wide axes.
const ViewCase kViews[] = {
    {"whole line", Line, 0.0, 1.0, 625},
    {"whole line, wide axis", Line, 0.0, 1.0, 1920},
    {"whole line, axis narrower than the fewest pixels", Line, 0.0, 1.0, 100},
    {"zoomed into the middle", Line, 0.31, 0.77, 625},
    {"zoomed past the start", Line, -0.2, 0.5, 700},
    {"zoomed past the end", Line, 0.45, 1.3, 625},
    {"wider than the line", Line, -1.0, 2.0, 1000},
    {"across a gap in time", WithTimeGap, 0.1, 0.9, 625},
    {"gap in time, zoomed to its edge", WithTimeGap, 0.35, 0.97, 800},
    {"readings without temperature", WithGaps, 0.0, 1.0, 625},
    {"readings without temperature, zoomed", WithGaps, 0.05, 0.6, 625},
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class LineEnvelopeView : public testing::TestWithParam<ViewCase> {};

TEST_P(LineEnvelopeView, KeepsEverySliceAndEveryPixelsExtremes) {
  const ViewCase& c = GetParam();
  const std::vector<QCPGraphData> points = c.points(4 * kMany, 11);
  const double first = points.front().key, span = points.back().key - first;
  const View v{first + c.from * span, first + c.to * span, c.pixels};
  LineEnvelope line = Filled(points);
  const auto reduced = line.ForView(v.lower, v.upper, v.pixels);
  ASSERT_NE(reduced, line.Points()) << "the view is reduced";
  const std::vector<QCPGraphData> all = Drawn(points, v), shown = Copy(*reduced);
  EXPECT_LT(shown.size(), all.size() / 4);
  ExpectGapsKept(all, shown, v);
  ExpectPixelsKept(all, shown, v);
  // Asked again, the same view gives the same copy.
  EXPECT_TRUE(Same(Copy(*line.ForView(v.lower, v.upper, v.pixels)), shown));
}

INSTANTIATE_TEST_SUITE_P(Views, LineEnvelopeView, testing::ValuesIn(kViews),
                         [](const testing::TestParamInfo<ViewCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// Zoomed in to a few thousand points, every point is drawn again.
TEST(LineEnvelope, AViewOfFewPointsDrawsThemAll) {
  LineEnvelope line = Filled(Line(4 * kMany, 12));
  EXPECT_NE(line.ForView(kStart, kStart + 4 * kMany * kStep, 625), line.Points());
  EXPECT_EQ(line.ForView(kStart + 1000 * kStep, kStart + 4000 * kStep, 625), line.Points());
}

// The copy kept up to date point by point equals one built from all the points at once, for
// a view that the points grow into and for one that they pass beyond.
TEST(LineEnvelope, GrowingPointByPointEqualsBuildingAtOnce) {
  for (const auto& points : {Line(kMany, 2), WithGaps(kMany, 6)}) {
    for (const double end : {1.5, 0.6}) {
      SCOPED_TRACE("view to " + std::to_string(end) + " of the line");
      const View v{kStart, kStart + end * kMany * kStep, 625};
      LineEnvelope growing, atOnce, batch;
      int i = 0;
      for (const QCPGraphData& p : points) {
        growing.Add(p.key, p.value);
        atOnce.Add(p.key, p.value);
        if (++i > LineEnvelope::kDirectLimit && i % 7 == 0) growing.ForView(v.lower, v.upper, 625);
      }
      batch.Add(QVector<QCPGraphData>(points.begin(), points.end()), true);
      const std::vector<QCPGraphData> built = Copy(*atOnce.ForView(v.lower, v.upper, 625));
      EXPECT_TRUE(Same(Copy(*growing.ForView(v.lower, v.upper, 625)), built));
      EXPECT_TRUE(Same(Copy(*batch.ForView(v.lower, v.upper, 625)), built));
      ExpectGapsKept(Drawn(points, v), built, v);
    }
  }
}

// A line long enough to be built on two threads equals one grown point by point, in views
// across the place where its halves meet.
TEST(LineEnvelope, ALongLineBuiltInHalvesEqualsOneGrownPointByPoint) {
  const int count = static_cast<int>(LineEnvelope::kRebuiltInHalvesFrom) + 12345;
  const std::vector<QCPGraphData> points = WithGaps(count, 11);
  LineEnvelope grown, built;
  for (const QCPGraphData& p : points) grown.Add(p.key, p.value);
  built.Add(QVector<QCPGraphData>(points.begin(), points.end()), true);
  EXPECT_EQ(built.HasGaps(), grown.HasGaps());
  const double middle = points[static_cast<std::size_t>(count / 2)].key;
  for (const View& v : {View{kStart, points.back().key, 625},
                        View{middle - 5000 * kStep, middle + 7000 * kStep, 625},
                        View{middle - 1e6, middle + 3e5, 300}}) {
    SCOPED_TRACE(std::to_string(v.lower) + " to " + std::to_string(v.upper));
    EXPECT_TRUE(Same(Copy(*built.ForView(v.lower, v.upper, v.pixels)),
                     Copy(*grown.ForView(v.lower, v.upper, v.pixels))));
  }
}

TEST(LineEnvelope, BatchAndOutOfOrderPointsRebuildTheCopy) {
  const std::vector<QCPGraphData> points = Line(kMany, 3);
  LineEnvelope line;
  line.Add(QVector<QCPGraphData>(points.begin(), points.end()), true);
  const View v{kStart, kStart + kMany * kStep, 625};
  const auto before = Copy(*line.ForView(v.lower, v.upper, v.pixels));
  // The clock set back: a spike that belongs in the middle of the recording.
  const double middle = kStart + (kMany / 2) * kStep + 0.5;
  line.Add(middle, 99.0);
  const auto after = Copy(*line.ForView(v.lower, v.upper, v.pixels));
  EXPECT_FALSE(Same(before, after));
  EXPECT_EQ(line.Points()->size(), kMany + 1);
  const std::vector<QCPGraphData> all = Copy(*line.Points());
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), qcpLessThanSortKey<QCPGraphData>));
  ExpectSlicesKept(all, after, v);
  ExpectPixelsKept(all, after, v);
  // Points that keep arriving after it are extremes where they belong.
  line.Add(kStart + kMany * kStep, -40.0);
  const auto last = Copy(*line.ForView(v.lower, v.upper, v.pixels));
  EXPECT_EQ(last.back().value, -40.0);
  ExpectPixelsKept(Copy(*line.Points()), last, v);
}

// The clock set back by a few samples, by a leaf of the pyramid and more, by an hour, and to
// before the first point: the samples of the repeated stretch arrive one by one among those
// already kept, with gaps among them, and the copy equals one built at once from all the
// points, for the whole recording and for the stretch itself. Each such sample rebuilds the
// pyramid only from its own place on.
TEST(LineEnvelope, TheClockSetBackLeavesTheCopyAsIfBuiltAtOnce) {
  const std::vector<QCPGraphData> kept = WithGaps(kMany, 7);
  for (const int back : {1, 3, 16, 17, 1800, kMany + 5}) {
    SCOPED_TRACE("set back by " + std::to_string(back) + " samples");
    LineEnvelope line = Filled(kept);
    std::vector<QCPGraphData> all = kept;
    const double restart = kStart + (kMany - back) * kStep - 0.5;
    for (int i = 0; i < 2 * back && i < 3000; ++i) {
      // A gap now and then, so the gaps' list is rebuilt from the place too.
      const double value = i % 101 == 50 ? kNaN : 30.0 + (i % 13);
      line.Add(restart + i * kStep, value);
      all.emplace_back(restart + i * kStep, value);
      if (i % 97 == 0) line.ForView(kStart, kStart + kMany * kStep, 625);
    }
    std::stable_sort(all.begin(), all.end(), qcpLessThanSortKey<QCPGraphData>);
    LineEnvelope atOnce;
    atOnce.Add(QVector<QCPGraphData>(all.begin(), all.end()), true);
    ASSERT_TRUE(Same(Copy(*line.Points()), all));
    // The stretch alone is few enough points to be drawn as they are.
    const View stretch{restart - 40 * kStep, restart + 3000 * kStep, 900};
    EXPECT_TRUE(Same(Copy(*line.ForView(stretch.lower, stretch.upper, stretch.pixels)),
                     Copy(*atOnce.ForView(stretch.lower, stretch.upper, stretch.pixels))));
    const View whole{kStart - kMany * kStep, kStart + 2 * kMany * kStep, 625};
    const std::vector<QCPGraphData> shown = Copy(*line.ForView(whole.lower, whole.upper, 625));
    EXPECT_TRUE(Same(shown, Copy(*atOnce.ForView(whole.lower, whole.upper, 625))));
    ExpectPixelsKept(all, shown, whole);
    ExpectGapsKept(Drawn(all, whole), shown, whole);
  }
}

// An infinite value is no temperature either; Clear forgets the gaps and the copy.
TEST(LineEnvelope, InfinityIsAGapAndClearForgetsThem) {
  LineEnvelope line;
  for (int i = 0; i < kMany; ++i) {
    const double value = i == kMany / 2 ? std::numeric_limits<double>::infinity() : 20.0 + i % 5;
    line.Add(kStart + i * kStep, value);
  }
  EXPECT_TRUE(line.HasGaps());
  const auto reduced = Copy(*line.ForView(kStart, kStart + kMany * kStep, 625));
  EXPECT_EQ(std::count_if(reduced.begin(), reduced.end(),
                          [](const QCPGraphData& p) { return std::isnan(p.value); }),
            1);
  EXPECT_TRUE(std::all_of(reduced.begin(), reduced.end(), [](const QCPGraphData& p) {
    return std::isnan(p.value) || (p.value >= 20.0 && p.value <= 24.0);
  }));
  line.Clear();
  EXPECT_FALSE(line.HasGaps());
  EXPECT_EQ(line.Points()->size(), 0);
  EXPECT_EQ(line.ForView(kStart, kStart + kMany * kStep, 625)->size(), 0);
}

// A view zoomed out coarsens the copy; panned, the copy follows the view.
TEST(LineEnvelope, ZoomingAndPanningFollowTheView) {
  const std::vector<QCPGraphData> points = Line(4 * kMany, 4);
  LineEnvelope line = Filled(points);
  const double span = 4 * kMany * kStep;
  // About as many points for a quarter of the line as for all of it: some to a half pixel.
  const int most = 4 * LineEnvelope::kSlicesPerPixel * 625 + 2;
  EXPECT_LE(line.ForView(kStart + span / 4, kStart + span / 2, 625)->size(), most);
  EXPECT_LE(line.ForView(kStart, kStart + span, 625)->size(), most);
  for (const double shift : {0.1, 0.3, 0.55}) {
    const View v{kStart + shift * span, kStart + (shift + 0.4) * span, 625};
    SCOPED_TRACE("panned to " + std::to_string(shift));
    const auto shown = Copy(*line.ForView(v.lower, v.upper, v.pixels));
    ExpectSlicesKept(Drawn(points, v), shown, v);
  }
}

}  // namespace

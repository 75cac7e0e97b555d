// Gaps in time on the temperature line.
#include "chart/LineGaps.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The meter's exchange that comes on top of the pause in each cycle.
constexpr double kExchangeSeconds = 2.0;
// How many cycles without a reading make a gap.
constexpr double kLiveCycles = 3.0;
// How many usual steps of a log make a gap, and the shortest gap there.
constexpr double kReplaySteps = 5.0;
constexpr double kShortestReplayGap = 10.0;
// How many steps the median of a long log is taken from.
constexpr std::size_t kMedianSample = 4096;

}  // namespace

double LiveGapThreshold(int pauseMs) {
  return kLiveCycles * (std::max(0, pauseMs) / 1000.0 + kExchangeSeconds);
}

double ReplayGapThreshold(double medianStep) {
  return std::max(kReplaySteps * medianStep, kShortestReplayGap);
}

double MedianStep(std::size_t count, const std::function<double(std::size_t index)>& keyAt) {
  if (count < 2) return 0.0;
  const std::size_t steps = count - 1;
  const std::size_t stride = std::max<std::size_t>(1, steps / kMedianSample);
  std::vector<double> sample;
  sample.reserve(steps / stride + 1);
  for (std::size_t i = 0; i < steps; i += stride) sample.push_back(keyAt(i + 1) - keyAt(i));
  auto middle = sample.begin() + static_cast<std::ptrdiff_t>(sample.size() / 2);
  std::nth_element(sample.begin(), middle, sample.end());
  return *middle;
}

double MedianStep(const std::vector<double>& keys) {
  return MedianStep(keys.size(), [&keys](std::size_t index) { return keys[index]; });
}

std::vector<TimeGap> FindGaps(const std::vector<double>& keys, double threshold) {
  std::vector<TimeGap> gaps;
  if (!(threshold > 0.0)) return gaps;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (keys[i] - keys[i - 1] > threshold) gaps.push_back({keys[i - 1], keys[i]});
  }
  return gaps;
}

QVector<QPointF> BreakAtGaps(const QVector<QPointF>& lines, double maxStep) {
  QVector<QPointF> broken;
  broken.reserve(lines.size() + 16);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0 && std::abs(lines[i].x() - lines[i - 1].x()) > maxStep) {
      broken.append(QPointF(nan, nan));
    }
    broken.append(lines[i]);
  }
  return broken;
}

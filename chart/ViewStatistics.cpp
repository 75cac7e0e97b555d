// The figures of the points in the chart's view.
#include "chart/ViewStatistics.h"

#include <algorithm>
#include <cmath>

#include "chart/SpanText.h"
#include "chart/TemperatureChart.h"
#include "files/LocaleFormats.h"

// Gathers a line's points in view, reduces them to figures in one pass and writes those as text.
// StatisticsInView fills two parallel vectors from the chart for StatisticsOf, and StatisticsText
// formats such a result. A count of 0 marks a result without figures, so it is checked before the
// rest is read.
ViewStatistics StatisticsOf(const std::vector<DateTime>& xs, const std::vector<double>& ys) {
  ViewStatistics stats;
  const std::size_t size = std::min(xs.size(), ys.size());
  // Summed in long double: a long view of similar values loses no digits of its mean.
  long double sum = 0.0L;
  for (std::size_t i = 0; i < size; ++i) {
    const double y = ys[i];
    if (!std::isfinite(y)) continue;
    // The first finite value seeds both extremes, so the zero defaults never compete. With 21.5,
    // 20.0, 20.0 the minimum stays at the second point, since an equal value replaces nothing.
    if (stats.count == 0) {
      stats.minimum = stats.maximum = y;
      stats.minimumAt = stats.maximumAt = stats.first = xs[i];
    } else if (y < stats.minimum) {
      stats.minimum = y;
      stats.minimumAt = xs[i];
    } else if (y > stats.maximum) {
      stats.maximum = y;
      stats.maximumAt = xs[i];
    }
    stats.last = xs[i];
    sum += y;
    ++stats.count;
  }
  // Without the check, no readings would mean 0/0 and a mean that is not a number.
  if (stats.count > 0) stats.mean = static_cast<double>(sum / stats.count);
  return stats;
}

ViewStatistics StatisticsInView(const TemperatureChart& chart, ChartLine line) {
  std::vector<DateTime> xs;
  std::vector<double> ys;
  const DateTime offset = chart.DateOffset(line);
  chart.ForEachPointInView(
      [&](DateTime x, double y, const QString& /*text*/) {
        // Added to every x alike, so the moments shift together and the span stays the same.
        xs.push_back(x + offset);
        ys.push_back(y);
      },
      line);
  return StatisticsOf(xs, ys);
}

namespace {

QString Temperature(double value) { return QString::number(value, 'f', 2); }

}  // namespace

QString StatisticsText(const ViewStatistics& stats) {
  if (stats.count == 0) return QStringLiteral("No temperature in view.");
  // The whole part is the day: 45000.9 and 45001.1 lie under five hours apart, yet both get dates.
  const bool oneDay = std::floor(stats.first) == std::floor(stats.last);
  const auto when = [oneDay](DateTime at) {
    const QString time = QString::fromLocal8Bit(FormatLongTime(at));
    return oneDay ? time : QString::fromLocal8Bit(FormatShortDate(at)) + ' ' + time;
  };
  return QStringLiteral("Readings: %1\nMinimum: %2 at %3\nMaximum: %4 at %5\nMean: %6\nSpan: %7")
      .arg(stats.count)
      .arg(Temperature(stats.minimum), when(stats.minimumAt), Temperature(stats.maximum),
           when(stats.maximumAt), Temperature(stats.mean), SpanText(stats.last - stats.first));
}

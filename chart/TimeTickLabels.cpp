// Tick labels that name the day where it changes.
#include "chart/TimeTickLabels.h"

#include <cmath>

namespace {

constexpr double kSecondsPerDay = 86400.0;

// Whole seconds: the ticker's keys carry rounding from their arithmetic.
double WholeSeconds(double key) { return std::round(key); }

double DayOf(double key) { return std::floor(WholeSeconds(key) / kSecondsPerDay); }

QString TimeOfDay(double key) {
  const double second = WholeSeconds(key) - DayOf(key) * kSecondsPerDay;
  const int minutes = static_cast<int>(second) / 60;
  return QString::asprintf("%02d:%02d", minutes / 60, minutes % 60);
}

}  // namespace

QVector<QString> TimeTickLabels(const QVector<double>& keys,
                                const std::function<QString(double key)>& shortDate) {
  QVector<QString> labels;
  labels.reserve(keys.size());
  const bool oneDay = keys.isEmpty() || DayOf(keys.first()) == DayOf(keys.last());
  for (qsizetype i = 0; i < keys.size(); ++i) {
    const double key = WholeSeconds(keys[i]);
    const bool namesDay = !oneDay && (i == 0 || DayOf(key) != DayOf(keys[i - 1]));
    if (!namesDay) {
      labels.append(TimeOfDay(key));
    } else if (key == DayOf(key) * kSecondsPerDay) {
      labels.append(shortDate(key));
    } else {
      labels.append(shortDate(key) + QLatin1Char(' ') + TimeOfDay(key));
    }
  }
  return labels;
}

// Tick labels that read differently from their neighbours and name the day where it changes.
#include "chart/TimeTickLabels.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr long long kMsPerMinute = 60'000;
constexpr long long kMsPerDay = 86'400'000;

// Whole milliseconds: the ticker's keys carry rounding from their arithmetic, and counting in
// whole numbers keeps "on a whole minute" exact.
long long Ms(double key) { return std::llround(key * 1000.0); }

long long DayOf(long long ms) {
  return ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
}

// How many decimals of a second every tick needs: 0 to 3, or -1 when all lie on whole minutes.
int SecondsPrecision(const QVector<double>& keys) {
  int precision = -1;
  for (double key : keys) {
    const long long ms = Ms(key);
    if (ms % kMsPerMinute == 0) continue;
    int needed = 0;
    for (long long unit = 1000; ms % unit != 0 && needed < 3; unit /= 10) ++needed;
    precision = std::max(precision, needed);
  }
  return precision;
}

QString TimeOfDay(long long ms, int precision) {
  const long long inDay = ms - DayOf(ms) * kMsPerDay;
  const int minutes = static_cast<int>(inDay / kMsPerMinute);
  QString text = QString::asprintf("%02d:%02d", minutes / 60, minutes % 60);
  if (precision < 0) return text;
  const int milliseconds = static_cast<int>(inDay % kMsPerMinute);
  text += QString::asprintf(":%02d", milliseconds / 1000);
  if (precision > 0) {
    text += QLatin1Char('.') + QString::asprintf("%03d", milliseconds % 1000).left(precision);
  }
  return text;
}

}  // namespace

QVector<QString> TimeTickLabels(const QVector<double>& keys,
                                const std::function<QString(double key)>& shortDate,
                                bool dataSpansDays) {
  QVector<QString> labels;
  labels.reserve(keys.size());
  const bool oneDay = keys.isEmpty() || DayOf(Ms(keys.first())) == DayOf(Ms(keys.last()));
  const int precision = SecondsPrecision(keys);
  for (qsizetype i = 0; i < keys.size(); ++i) {
    const long long ms = Ms(keys[i]);
    const bool dayChanged = i > 0 && DayOf(ms) != DayOf(Ms(keys[i - 1]));
    const bool namesDay = i == 0 ? (!oneDay || dataSpansDays) : dayChanged;
    const double key = static_cast<double>(ms) / 1000.0;
    if (!namesDay) {
      labels.append(TimeOfDay(ms, precision));
    } else if (ms == DayOf(ms) * kMsPerDay) {
      labels.append(shortDate(key));
    } else {
      labels.append(shortDate(key) + QLatin1Char(' ') + TimeOfDay(ms, precision));
    }
  }
  return labels;
}

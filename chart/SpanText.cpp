// Spans of time in words.
#include "chart/SpanText.h"

#include <QStringList>
#include <cmath>

QString SpanText(DateTime days) {
  long long seconds = std::llround(std::fabs(days) * 86400.0);
  if (seconds < 60) return QStringLiteral("%1 s").arg(seconds);
  struct Unit {
    long long seconds;
    const char* name;
  };
  // From a day up only whole minutes are told; below it down to the second.
  const bool dropSeconds = seconds >= 86400;
  if (dropSeconds) seconds = (seconds + 30) / 60 * 60;
  const Unit units[] = {{86400, "d"}, {3600, "h"}, {60, "min"}, {1, "s"}};
  QStringList parts;
  long long left = seconds;
  for (const Unit& unit : units) {
    if (dropSeconds && unit.seconds == 1) break;
    const long long count = left / unit.seconds;
    left %= unit.seconds;
    if (count == 0) continue;
    parts.append(QStringLiteral("%1 %2").arg(count).arg(QLatin1String(unit.name)));
  }
  return parts.join(QLatin1Char(' '));
}

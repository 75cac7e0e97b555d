// The read-out's texts.
#include "chart/ReadoutText.h"

#include <QRegularExpression>
#include <cmath>

#include "chart/SpanText.h"
#include "files/LocaleFormats.h"

namespace {

// As many decimals as the value has, up to the meters' hundredths: 21.5, not 21.500000.
QString Value(double value) {
  double rounded = std::round(value * 100.0) / 100.0;
  if (rounded == 0.0) rounded = 0.0;  // never "-0"
  // Two fixed decimals put a point before the trailing zeros, so the pattern cannot eat the zeros
  // of a whole number: "20.00" becomes "20" and "21.50" becomes "21.5".
  return QString::number(rounded, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

bool IsTemperature(const ChartPoint& point) { return std::isfinite(point.y); }

}  // namespace

QString PointReadout(const ChartPoint& point, DateTime dayZero, const QString& log) {
  const DateTime at = point.x + dayZero;
  const QString when = QString::fromLocal8Bit(FormatShortDate(at)) + ' ' +
                       QString::fromLocal8Bit(FormatLongTime(at));
  const QString what = IsTemperature(point)   ? Value(point.y)
                       : point.text.isEmpty() ? QStringLiteral("no temperature")
                                              : point.text;
  return (log.isEmpty() ? QString() : log + '\n') + when + '\n' + what;
}

QString DeltaReadout(const ChartPoint& from, const ChartPoint& to) {
  const DateTime dt = to.x - from.x;
  // SpanText drops the sign, so a `to` earlier than `from` gets its minus here: half a minute back
  // reads "-30 s".
  const QString time = (dt < 0 ? QStringLiteral("-") : QString()) + SpanText(std::fabs(dt));
  QString value = QStringLiteral("no temperature");
  if (IsTemperature(from) && IsTemperature(to)) {
    // Rounded before the sign is chosen: a rise of 0.004 becomes 0 and reads "0", not "+0". A fall
    // brings its own minus from Value.
    const double dv = std::round((to.y - from.y) * 100.0) / 100.0;
    value = (dv > 0 ? QStringLiteral("+") : QString()) + Value(dv);
  }
  return QStringLiteral("Δt %1   Δ %2").arg(time, value);
}

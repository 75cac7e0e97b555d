// Where a compared log is laid on the chart.
#include "ui/ComparisonAlignment.h"

#include <cmath>

#include "chart/SpanText.h"

DateTime ComparisonOffset(ComparisonAlignment alignment, DateTime shownFirst,
                          DateTime comparedFirst) {
  if (alignment == ComparisonAlignment::ClockTime) {
    return std::floor(shownFirst) - std::floor(comparedFirst);
  }
  return std::round((shownFirst - comparedFirst) * 86400.0) / 86400.0;
}

QString ComparisonPlacement(ComparisonAlignment alignment, DateTime offset) {
  const QString how = alignment == ComparisonAlignment::ClockTime
                          ? QStringLiteral("by clock time")
                          : QStringLiteral("started together");
  // Less than a second either way is no shift: the points are moved by whole seconds.
  if (std::fabs(offset) * 86400.0 < 0.5) return how + QStringLiteral(", at its own time");
  return how + QStringLiteral(", ") + SpanText(offset) +
         (offset > 0 ? QStringLiteral(" later") : QStringLiteral(" earlier"));
}

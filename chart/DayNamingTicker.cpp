// The time axis' ticker.
#include "chart/DayNamingTicker.h"

#include "chart/ChartKeys.h"
#include "chart/TimeTickLabels.h"
#include "files/LocaleFormats.h"

DayNamingTicker::DayNamingTicker() {
  // The keys are local time read as UTC: placing ticks in UTC puts whole days at midnight.
  setDateTimeSpec(Qt::UTC);
  setDateTimeFormat(QStringLiteral("hh:mm"));
}

QVector<QString> DayNamingTicker::createLabelVector(const QVector<double>& ticks,
                                                    const QLocale& /*locale*/, QChar /*formatChar*/,
                                                    int /*precision*/) {
  // The date as the chart's title and the log write it: the C library's short date.
  return TimeTickLabels(
      ticks,
      [this](double key) {
        return QString::fromLocal8Bit(FormatShortDate(DateTimeFromKey(key) + dayZero_));
      },
      dataSpansDays_);
}

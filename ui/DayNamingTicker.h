// The time axis' ticker: QCustomPlot's date-time tick placement, with labels that name the
// day where it changes (TimeTickLabels) in the locale's short date.
#pragma once

#include <qcustomplot.h>

class DayNamingTicker : public QCPAxisTickerDateTime {
 public:
  DayNamingTicker();

 protected:
  QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale,
                                     QChar formatChar, int precision) override;
};

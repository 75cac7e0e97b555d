// The time axis' ticker: QCustomPlot's date-time tick placement, with labels that name the
// day where it changes (TimeTickLabels) in the locale's short date.
#pragma once

#include <qcustomplot.h>

class DayNamingTicker : public QCPAxisTickerDateTime {
 public:
  DayNamingTicker();

  // The date the keys count their days from: a replayed log's first day, 0 where the keys
  // carry their dates.
  void SetDayZero(double date) { dayZero_ = date; }

 protected:
  QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale,
                                     QChar formatChar, int precision) override;

 private:
  double dayZero_ = 0.0;
};

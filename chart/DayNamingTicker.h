// The time axis' ticker: QCustomPlot's date-time tick placement, with labels that differ from
// their neighbours and name the day where it changes (TimeTickLabels) in the locale's short
// date.
#pragma once

#include <qcustomplot.h>

class DayNamingTicker : public QCPAxisTickerDateTime {
 public:
  DayNamingTicker();

  // The date the keys count their days from: a replayed log's first day, 0 where the keys
  // carry their dates.
  void SetDayZero(double date) { dayZero_ = date; }
  // Whether the data behind the view covers more than one day: then a view inside one day
  // names it.
  void SetDataSpansDays(bool spans) { dataSpansDays_ = spans; }

 protected:
  QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale,
                                     QChar formatChar, int precision) override;

 private:
  double dayZero_ = 0.0;
  bool dataSpansDays_ = false;
};

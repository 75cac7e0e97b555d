// What a printed page says under the chart, so that a sheet found in a folder months later
// still tells what it shows: the log, the span shown, the meter, the alarm's thresholds and
// the figures of the readings shown. A plain function, so its text is tested without paper.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "base/DateTime.h"
#include "chart/ViewStatistics.h"

struct PrintFacts {
  QString logName;  // the log's file name, without its folder
  DateTime from = 0.0;
  DateTime to = 0.0;
  QString model;  // the meter's model; empty when not known (a replayed log)
  struct Thresholds {
    int32_t high;
    int32_t low;
  };
  std::optional<Thresholds> alarm;  // only while the alarm is on
  ViewStatistics shown;
  // A log compared with the one shown: how it is laid ("last-week.txt, by clock time, 7 d
  // later") and the figures of its readings shown.
  struct Compared {
    QString description;
    ViewStatistics shown;
  };
  std::optional<Compared> compared;
};

// Two lines: "Log: qez1.txt   Shown: 12/11/26 06:00:00 to 12/11/26 18:00:00 (12 h)   Meter: …
// Alarm: high 25, low 10" and "Readings: 73   Minimum: 20.00   Maximum: 24.50   Mean: 22.19".
// With a log compared, two more: "Compared with last-week.txt, by clock time, 7 d later" and
// "Its readings: 70   Minimum: …".
QStringList PrintFooterLines(const PrintFacts& facts);

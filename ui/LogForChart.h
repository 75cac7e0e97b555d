// A saved log read for the chart, as opening it and comparing with it both read one: in one
// pass into the chart's own form, with the progress dialog a long read shows (its Cancel gives
// the read up), the readings that are no temperature keeping their text.
#pragma once

#include <QString>

#include "base/DateTime.h"
#include "chart/ChartBatch.h"
#include "files/LogReplay.h"

class QWidget;

struct LogForChart {
  ReplayResult replay;  // the header's date, where reading stopped and why, a read given up
  ChartBatch points;
  // The date the points count their days from: the header's, or 0 when it reads as none.
  DateTime dayZero = 0.0;
  // How long a step breaks the line: from the log's usual step.
  double gapSeconds = 0.0;
};

// Reads the log `name`. Throws LogFileError, naming the file, when it cannot be opened.
LogForChart ReadLogForChart(QWidget* window, const QString& name);

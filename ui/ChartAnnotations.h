// What the events file beside the log shown says, on the chart: the alarm's periods shaded in
// the alarm's red and blue, the meter's silences in grey (darker where its device was gone),
// and the notes as flags on the time axis. Read when a log comes to be shown; kept up with
// every line the program writes to that file, so a period shows while it happens.
#pragma once

#include <QColor>
#include <string>

#include "annotate/EventPeriods.h"
#include "annotate/LogAnnotations.h"
#include "base/DateTime.h"
#include "chart/ShadedSpans.h"

class NoteFlags;
class TemperatureChart;

class ChartAnnotations {
 public:
  explicit ChartAnnotations(TemperatureChart& chart);
  ChartAnnotations(const ChartAnnotations&) = delete;
  ChartAnnotations& operator=(const ChartAnnotations&) = delete;

  // Reads the events file beside `logPath` in place of what was shown, and draws it where the
  // chart's points of that log lie. Returns why the file could not be read, worded for the
  // user; empty when it was read or is not there.
  std::string ShowFor(const std::string& logPath);
  // A line just written to the events file of the log shown.
  void Take(const std::string& line);
  // The log's readings have reached `latest`: a period still going on reaches it too.
  void ReachTo(DateTime latest);
  // Draws again, as the chart's day zero may have moved.
  void Redraw();

  // Whether the events file read holds a period or a note.
  bool HasAny() const;
  const LogAnnotations& Annotations() const { return annotations_; }
  NoteFlags& Flags() { return *flags_; }
  const ShadedSpans& Spans() const { return spans_; }

  // The colour a period is shaded in.
  static QColor ColourOf(EventPeriod::Kind kind);

 private:
  TemperatureChart& chart_;
  LogAnnotations annotations_;
  ShadedSpans spans_;
  NoteFlags* flags_;  // owned by the chart's plot
  DateTime latest_ = 0.0;
};

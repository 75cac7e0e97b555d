// Comparing the chart with another log: "Compare with a log…" reads a saved log as File ▸ Open
// reads one and draws it over whatever the chart shows (a measurement or a replayed log), laid
// by clock time or started together (ComparisonAlignment), the legend naming both logs and the
// shift. A log that cannot be read whole is refused with the message opening it would give,
// and the chart stays as it was. The chart's own line may change under it (its first reading
// comes, another log is opened): the compared line is laid over it again.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "base/DateTime.h"
#include "ui/ComparisonAlignment.h"

class ChartReadout;
class QFileDialog;
class QWidget;
class TemperatureChart;
class UserDialogs;

class ChartComparison {
 public:
  // `shownName` names the chart's own log, as it is at the moment.
  ChartComparison(QWidget* window, TemperatureChart& chart, ChartReadout& readout,
                  UserDialogs& dialogs, std::function<QString()> shownName);
  ChartComparison(const ChartComparison&) = delete;
  ChartComparison& operator=(const ChartComparison&) = delete;

  // Asks for the log to compare with, then CompareWith.
  void CompareWithLog();
  // Draws the log `name` over the chart. Throws what opening it would say when it cannot be
  // read whole; the chart is then left as it was. A replay given up draws nothing.
  void CompareWith(const QString& name);
  void Remove();
  bool Comparing() const;

  void Align(ComparisonAlignment alignment);
  ComparisonAlignment Alignment() const { return alignment_; }
  // The chart's own line may have changed: the compared line is laid over it again when the
  // moment it is laid against has moved, and the names follow the log shown.
  void Follow();

  // The compared log's file name, and how it is laid ("last-week.txt, by clock time, 7 d
  // later"); empty while nothing is compared.
  QString ComparedName() const;
  QString Description() const;
  // The compared log as it was chosen; the chart's own log's file name.
  QString ComparedPath() const { return Comparing() ? comparedPath_ : QString(); }
  QString ShownName() const { return shownName_(); }

  QFileDialog& Dialog() { return *dialog_; }

 private:
  void Lay();
  // The moment the chart's own line is laid against: its first reading's, or the start of
  // the time axis while it has none.
  DateTime Anchor() const;

  QWidget* window_;
  TemperatureChart& chart_;
  ChartReadout& readout_;
  UserDialogs& dialogs_;
  std::function<QString()> shownName_;
  QFileDialog* dialog_;  // owned by the window
  ComparisonAlignment alignment_ = ComparisonAlignment::ClockTime;
  QString comparedName_;
  QString comparedPath_;
  std::optional<DateTime> laidAgainst_;
  QString namedShown_;
};

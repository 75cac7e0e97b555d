// The temperature chart: a QCustomPlot with a multi-line title, a date-time bottom axis
// whose limits and automatic scaling the measurement drives, a left axis that follows the
// data, and the one line series. The chart refuses axis limits that would cross.
#pragma once

#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/DateTime.h"
#include "chart/ChartBatch.h"
#include "chart/ChartKeys.h"
#include "chart/GappedGraph.h"
#include "chart/LineGaps.h"
#include "chart/PointStore.h"

class ComparedLine;
class QCustomPlot;
class QCPGraph;
class QCPTextElement;
class QColor;
class DayNamingTicker;
class ThresholdLines;

// A limit the chart refused because it would cross the other limit.
class AxisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TemperatureChart {
 public:
  // Gives the plot its design: Polish titles, axes, hidden legend and the red 2-pixel series.
  explicit TemperatureChart(QCustomPlot* plot);
  ~TemperatureChart();
  TemperatureChart(const TemperatureChart&) = delete;
  TemperatureChart& operator=(const TemperatureChart&) = delete;

  QCPGraph* Series() const { return series_; }
  QCustomPlot* Plot() const { return plot_; }

  // The title is a list of lines shown one under the other.
  QString TitleLine(int index) const;
  void SetTitleLine(int index, const QString& text);
  QString LeftTitle() const;
  QString BottomTitle() const;
  void SetLeftTitle(const QString& text);
  void SetBottomTitle(const QString& text);

  // The time axis as the program's rules set it. While automatic scaling is on it spans the
  // series' points. While the user has taken the view over, these limits are still kept, and
  // shown again when the view is given back.
  DateTime BottomMinimum() const;
  DateTime BottomMaximum() const;
  void SetBottomMinimum(DateTime value);  // throws AxisError above the maximum
  void SetBottomMaximum(DateTime value);  // throws AxisError below the minimum
  bool BottomAutomatic() const { return bottomAutomatic_; }
  void SetBottomAutomatic(bool on);

  // The view the user has moved (zoomed, panned) is left where it was put: new points are
  // still added and drawn, but neither axis follows them until the view is given back.
  void TakeView();
  // The axes return to the program's rules: the time axis to its limits, the value axis
  // fitted to the values.
  void GiveViewBack();
  bool UserView() const { return userView_; }
  // Called whenever the view is taken or given back.
  // Called when every point has been taken away.
  void OnCleared(std::function<void()> cleared) { cleared_ = std::move(cleared); }
  void OnViewOwnerChanged(std::function<void()> changed) { viewOwnerChanged_ = std::move(changed); }

  // The date a replayed log's points count their days from, for the dates they are shown and
  // exported with; 0 for a measurement, whose points carry their dates.
  void SetDayZero(DateTime date);
  DateTime DayZero() const { return dayZero_; }

  // Points are kept in ascending x; the left axis spans 5 % to 95 % of the plot height over
  // the values, kept as running extremes so adding a point costs the same at any length.
  // A y that is not finite (NaN for a reading with no number, or infinity) is no temperature:
  // its point is kept as a NaN, where the line has a gap, and the left axis leaves it out.
  void AddPoint(DateTime x, double y);
  void AddPoints(const std::vector<double>& xs, const std::vector<double>& ys);
  // Takes the batch's points, and the texts kept with them, without copying the points.
  void AddPoints(ChartBatch batch);
  void Clear();
  int PointCount() const;
  // The text of the reading behind the point just added at `x` that is no temperature, for
  // what the chart exports and reads out: the line itself draws only numbers. It goes with
  // the first such point at `x` that has none yet.
  void KeepGapText(DateTime x, const QString& text);
  // The points the time axis shows now, ends included, in ascending x.
  std::vector<ChartPoint> PointsInView() const;
  // The same points of `line`, each handed to `take` in turn without a list of them being
  // made: a view of millions is copied at the cost of its numbers. x is where the point is
  // drawn (ChartPoint's dateOffset of that line makes it the moment it was taken).
  void ForEachPointInView(
      const std::function<void(DateTime x, double y, const QString& text)>& take,
      ChartLine line = ChartLine::Shown) const;
  // The first and last moment the time axis shows, with their dates (a replayed log's day
  // zero added), as the files and the page taken from the view name them.
  struct Dates {
    DateTime from;
    DateTime to;
  };
  Dates ViewDates() const;
  // The point of `line` nearest in time to `x`, found by halving, so it costs the same at any
  // length; none while that line has no point.
  std::optional<ChartPoint> NearestPoint(DateTime x, ChartLine line = ChartLine::Shown) const;
  // What to add to where a point of `line` is drawn for the moment it was taken.
  DateTime DateOffset(ChartLine line) const;
  // The moments the chart's own first and last points were taken; none while it has none.
  std::optional<DateTime> FirstTaken() const;
  std::optional<DateTime> LastTaken() const;

  // ---- A second log, to compare with ----
  // Draws `points` over the chart, dashed and in a colour apart from the chart's own line, in
  // place of any compared before. They count their days from `dayZero`, as a replay gives
  // them, and are drawn at the moments they were taken until placed. A legend shows while
  // there is a compared line, with the names NameLines gives.
  void Compare(ChartBatch points, DateTime dayZero, double gapSeconds);
  // Draws the compared line `days` after the moments its points were taken.
  void PlaceComparison(DateTime days);
  void RemoveComparison();
  // The compared line, or null.
  const ComparedLine* Comparison() const { return compared_.get(); }
  // The legend's names of the two lines, shown while a log is compared.
  void NameLines(const QString& shownName, const QString& comparedName);
  void SetSeriesColor(const QColor& colour);
  void SetSeriesVisible(bool visible);
  bool SeriesVisible() const;

  // The line is broken, its points kept, where two neighbouring points lie more than this
  // many seconds apart (0: never). Measuring sets it from the interval, a replay from the
  // log's usual step.
  void SetGapThreshold(double seconds);
  double GapThreshold() const;
  // Where the line is broken for time: computed afresh from every point.
  std::vector<TimeGap> Gaps() const;

  // The alarm's thresholds as dashed lines in these colours, hidden until shown. Called once.
  void AddThresholdLines(const QColor& highColour, const QColor& lowColour);
  // Shows the threshold lines at `high` and `low` while `on`, hides them otherwise.
  void ShowThresholds(bool on, int32_t high, int32_t low);
  const ThresholdLines* Thresholds() const { return thresholds_.get(); }

  // Rescales what scales itself and asks for a repaint at the next turn of the event loop.
  void Refresh();
  // Gives the series what suits the time axis as it now is: every point, or the reduced line
  // when there are far more points than pixels. Every replot does this first; printing, which
  // draws without a replot, calls it itself.
  void PrepareToDraw();

 private:
  void SetUserView(bool taken);
  // Shows the program's limits of the time axis unless the user holds the view.
  void ShowProgramRange();
  void ScaleAxes();
  const PointStore& StoreOf(ChartLine line) const;
  void ShowLegend(bool shown);

  QCustomPlot* plot_;
  GappedGraph* series_;
  QCPTextElement* title_;
  QSharedPointer<DayNamingTicker> ticker_;
  QStringList titleLines_;
  std::unique_ptr<ThresholdLines> thresholds_;
  PointStore points_;
  std::unique_ptr<ComparedLine> compared_;
  bool bottomAutomatic_ = true;
  // The program's own limits of the time axis, in chart keys.
  double programLower_ = 0.0;
  double programUpper_ = 0.0;
  bool userView_ = false;
  std::function<void()> viewOwnerChanged_;
  std::function<void()> cleared_;
  DateTime dayZero_ = 0.0;
};

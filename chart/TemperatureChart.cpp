// The temperature chart on QCustomPlot.
#include "chart/TemperatureChart.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "chart/ChartPaper.h"
#include "chart/ChartSharpness.h"
#include "chart/ComparedLine.h"
#include "chart/DayNamingTicker.h"
#include "chart/GappedGraph.h"
#include "chart/ThresholdLines.h"

namespace {

// Value-axis labels never closer than 0.1 degree, however small the span.
class MinimumStepTicker : public QCPAxisTicker {
 protected:
  double getTickStep(const QCPRange& range) override {
    return std::max(0.1, QCPAxisTicker::getTickStep(range));
  }
};

// The share of the plot height the values span, centred: 5 % to 95 %.
constexpr double kValueSpan = 0.90;

const QString kSeriesName = QStringLiteral("Kanał 1");

// Gives `graph` what suits the time axis as it now is (LineEnvelope::ForView).
void PrepareLine(QCustomPlot& plot, QCPGraph& graph, LineEnvelope& line) {
  // The axis as the coming layout sets it: the plot's width now, less the margins it has.
  const QCPAxisRect* rect = plot.axisRect();
  // Outer less inner width is what the margins take. With a viewport of 800, an outer rect of 780
  // and an inner one of 700, the line gets 800 - 80 = 720 pixels. Using the viewport lets a resize
  // count before the layout has followed it.
  const int pixels = plot.viewport().width() - (rect->outerRect().width() - rect->width());
  const QCPRange view = plot.xAxis->range();
  const QSharedPointer<QCPGraphDataContainer> shown = line.ForView(view.lower, view.upper, pixels);
  // QCustomPlot's own sampling folds the points of each pixel into their extremes and passes
  // over a NaN among them, joining the points on either side. The reduced copy has thinned
  // the line already and keeps every gap, so that sampling is left to lines without any.
  graph.setAdaptiveSampling(!line.HasGaps());
  // Compares the pointers, not the points: the same container is already in the graph, and its
  // antialiasing was chosen when it was put there.
  if (graph.data() == shown) return;
  graph.setData(shown);
  // A reduced line has several points to a pixel: smoothing its edges shows nothing but
  // triples the cost of drawing it.
  graph.setAntialiased(shown == line.Points());
}

}  // namespace

TemperatureChart::TemperatureChart(QCustomPlot* plot) : plot_(plot) {
  PutChartOnPaper(*plot_);
  new ChartSharpness(*plot_);
  plot_->setPlottingHint(QCP::phFastPolylines, true);
  plot_->setNoAntialiasingOnDrag(true);
  plot_->legend->setVisible(false);
  // Shown while a log is compared, on a row of its own under the title, the two names side by
  // side: over the lines it would hide what it names.
  plot_->legend->setFont(QFont(plot_->font().family(), 8));
  plot_->legend->setBorderPen(Qt::NoPen);
  plot_->legend->setBrush(Qt::NoBrush);
  plot_->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);

  titleLines_ << QStringLiteral("Wykres temperatury");
  // The new row 0 pushes the axis rect down to row 1. ShowLegend counts on this order when it puts
  // its own row between the two.
  plot_->plotLayout()->insertRow(0);
  title_ = new QCPTextElement(plot_, titleLines_.join('\n'), QFont(plot_->font().family(), 10));
  plot_->plotLayout()->addElement(0, 0, title_);

  // The program's limits start as the range the axis already has, so that setting one of them
  // first is checked against what is shown.
  programLower_ = plot_->xAxis->range().lower;
  programUpper_ = plot_->xAxis->range().upper;
  ticker_ = QSharedPointer<DayNamingTicker>::create();
  plot_->xAxis->setTicker(ticker_);
  plot_->xAxis->setTickLabelRotation(90);
  plot_->xAxis->setLabel(QStringLiteral("Godzina"));

  plot_->yAxis->setTicker(QSharedPointer<MinimumStepTicker>::create());
  plot_->yAxis->setLabel(QStringLiteral("Temperatura [C]"));

  series_ = new GappedGraph(plot_->xAxis, plot_->yAxis);
  series_->setName(kSeriesName);
  series_->setPen(QPen(QColor(255, 0, 0), 2));
  series_->setLineStyle(QCPGraph::lsLine);
  series_->setScatterStyle(QCPScatterStyle::ssNone);
  series_->setAdaptiveSampling(true);
  series_->setData(points_.Line().Points());
  // The reduced line depends on the axis range and the plot's width, so it is chosen anew before
  // each replot, whatever caused it.
  QObject::connect(plot_, &QCustomPlot::beforeReplot, plot_, [this] { PrepareToDraw(); });
}

void TemperatureChart::PrepareToDraw() {
  PrepareLine(*plot_, *series_, points_.Line());
  if (compared_) PrepareLine(*plot_, *compared_->Graph(), compared_->Points().Line());
}

TemperatureChart::~TemperatureChart() = default;

QString TemperatureChart::TitleLine(int index) const { return titleLines_.value(index); }

void TemperatureChart::SetTitleLine(int index, const QString& text) {
  while (titleLines_.size() <= index) titleLines_.append(QString());
  titleLines_[index] = text;
  title_->setText(titleLines_.join('\n'));
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

QString TemperatureChart::LeftTitle() const { return plot_->yAxis->label(); }
QString TemperatureChart::BottomTitle() const { return plot_->xAxis->label(); }
void TemperatureChart::SetLeftTitle(const QString& text) { plot_->yAxis->setLabel(text); }
void TemperatureChart::SetBottomTitle(const QString& text) { plot_->xAxis->setLabel(text); }

DateTime TemperatureChart::BottomMinimum() const { return DateTimeFromKey(programLower_); }

DateTime TemperatureChart::BottomMaximum() const { return DateTimeFromKey(programUpper_); }

void TemperatureChart::SetBottomMinimum(DateTime value) {
  const double key = KeyFromDateTime(value);
  // Checked against the program's own end, not the range on the screen, and before anything is
  // changed, so a refused limit leaves the axis as it was. Equal limits pass. To move 10..20 to
  // 30..40, set the maximum first: 30 alone would lie above 20.
  if (key > programUpper_) {
    throw AxisError("The time axis cannot start after its end.");
  }
  programLower_ = key;
  ShowProgramRange();
}

void TemperatureChart::SetBottomMaximum(DateTime value) {
  const double key = KeyFromDateTime(value);
  // The mirror of SetBottomMinimum: to move both limits earlier, set the minimum first.
  if (key < programLower_) {
    throw AxisError("The time axis cannot end before its start.");
  }
  programUpper_ = key;
  ShowProgramRange();
}

void TemperatureChart::ShowProgramRange() {
  if (!userView_) plot_->xAxis->setRange(programLower_, programUpper_);
}

void TemperatureChart::SetDayZero(DateTime date) {
  dayZero_ = date;
  ticker_->SetDayZero(date);
  // The compared line stays where it was put against the moments of the chart's own.
  if (compared_) compared_->Place(compared_->Offset(), dayZero_);
}

void TemperatureChart::TakeView() { SetUserView(true); }

void TemperatureChart::GiveViewBack() {
  // The flag must fall first: both ShowProgramRange and the value axis part of ScaleAxes, reached
  // through Refresh, leave the axes alone while the user holds the view.
  SetUserView(false);
  ShowProgramRange();
  Refresh();
}

void TemperatureChart::SetUserView(bool taken) {
  if (userView_ == taken) return;
  // Set before the callback, so that UserView() already gives the new answer inside it. Taking a
  // view already taken calls nothing.
  userView_ = taken;
  if (viewOwnerChanged_) viewOwnerChanged_();
}

void TemperatureChart::SetBottomAutomatic(bool on) {
  bottomAutomatic_ = on;
  // Switching it off leaves the limits where the last scaling put them.
  if (on) Refresh();
}

// Only stores the point. The axes and the picture follow at the next Refresh, so many points can
// be added for one repaint.
void TemperatureChart::AddPoint(DateTime x, double y) { points_.Add(KeyFromDateTime(x), y); }

void TemperatureChart::AddPoints(const std::vector<double>& xs, const std::vector<double>& ys) {
  // With lists of unequal length the surplus of the longer one is dropped.
  const std::size_t count = std::min(xs.size(), ys.size());
  ChartBatch batch;
  batch.Reserve(count);
  for (std::size_t i = 0; i < count; ++i) batch.Add(xs[i], ys[i]);
  AddPoints(std::move(batch));
}

void TemperatureChart::AddPoints(ChartBatch batch) { points_.Add(std::move(batch)); }

void TemperatureChart::Clear() {
  // The points go first and the callbacks come after, so either of them finds the chart already
  // empty. No repaint is asked for here.
  points_.Clear();
  // A view chosen among the old points means nothing among the new ones.
  SetUserView(false);
  ShowProgramRange();
  if (cleared_) cleared_();
}

int TemperatureChart::PointCount() const { return points_.Size(); }

void TemperatureChart::KeepGapText(DateTime x, const QString& text) {
  points_.KeepText(KeyFromDateTime(x), text);
}

TemperatureChart::Dates TemperatureChart::ViewDates() const {
  const QCPRange view = plot_->xAxis->range();
  return {DateTimeFromKey(view.lower) + dayZero_, DateTimeFromKey(view.upper) + dayZero_};
}

std::vector<ChartPoint> TemperatureChart::PointsInView() const {
  std::vector<ChartPoint> shown;
  ForEachPointInView([&shown](DateTime x, double y, const QString& text) {
    shown.push_back({x, y, text});
  });
  return shown;
}

const PointStore& TemperatureChart::StoreOf(ChartLine line) const {
  // Stands in for the compared line while there is none, so that callers can walk an empty store
  // instead of testing for null.
  static const PointStore none;
  if (line == ChartLine::Shown) return points_;
  return compared_ ? compared_->Points() : none;
}

void TemperatureChart::ForEachPointInView(
    const std::function<void(DateTime x, double y, const QString& text)>& take,
    ChartLine line) const {
  const QCPRange view = plot_->xAxis->range();
  const PointStore& store = StoreOf(line);
  store.Walk(store.Between(view.lower, view.upper), take);
}

std::optional<ChartPoint> TemperatureChart::NearestPoint(DateTime x, ChartLine line) const {
  std::optional<ChartPoint> nearest;
  const PointStore& store = StoreOf(line);
  const DateTime offset = DateOffset(line);
  // With no point to walk the lambda is not called, and the result stays empty.
  store.Walk(store.Nearest(KeyFromDateTime(x)), [&](DateTime at, double y, const QString& text) {
    nearest = ChartPoint{at, y, text, line, offset};
  });
  return nearest;
}

DateTime TemperatureChart::DateOffset(ChartLine line) const {
  if (line == ChartLine::Compared && compared_) return compared_->DateOffset();
  return dayZero_;
}

std::optional<DateTime> TemperatureChart::FirstTaken() const {
  const QCPGraphDataContainer& points = *points_.Line().Points();
  // An empty container has no first point to read, so this test must come before constBegin is
  // used.
  if (points.isEmpty()) return std::nullopt;
  return DateTimeFromKey(points.constBegin()->key) + dayZero_;
}

std::optional<DateTime> TemperatureChart::LastTaken() const {
  const QCPGraphDataContainer& points = *points_.Line().Points();
  if (points.isEmpty()) return std::nullopt;
  // constEnd stands one past the last point. The points are in ascending key, so the one before it
  // is the latest.
  return DateTimeFromKey((points.constEnd() - 1)->key) + dayZero_;
}

void TemperatureChart::Compare(ChartBatch points, DateTime dayZero, double gapSeconds) {
  // The old line is taken down before the new one is built; the assignment alone would build the
  // new one while the old still stood on the plot.
  compared_.reset();
  compared_ = std::make_unique<ComparedLine>(plot_, std::move(points), dayZero, gapSeconds);
  compared_->SetColour(ComparedColour(series_->pen().color()));
  compared_->Place(0.0, dayZero_);
  ShowLegend(true);
  Refresh();
}

void TemperatureChart::PlaceComparison(DateTime days) {
  if (!compared_) return;
  compared_->Place(days, dayZero_);
  Refresh();
}

void TemperatureChart::RemoveComparison() {
  if (!compared_) return;
  compared_.reset();
  ShowLegend(false);
  // NameLines may have given the series a log's name for the legend, so its own name is put back.
  series_->setName(kSeriesName);
  Refresh();
}

void TemperatureChart::ShowLegend(bool shown) {
  QCPLayoutGrid* layout = plot_->plotLayout();
  QCPLegend* legend = plot_->legend;
  // The visible flag also tells where the legend stands. Without this return, a second Compare
  // would insert a second legend row.
  if (legend->visible() == shown) return;
  // Taken out of where it stands and put in the middle of a row of its own, or back in the
  // plot's corner, where it stays hidden.
  if (QCPLayout* holder = legend->layout()) holder->take(legend);
  if (shown) {
    auto* row = new QCPLayoutGrid;
    layout->insertRow(1);
    layout->addElement(1, 0, row);
    // Next to the axis rect's factor of 1 this leaves the row hardly more than the height it
    // needs. QCustomPlot takes no factor of 0.
    layout->setRowStretchFactor(1, 0.001);
    row->expandTo(1, 3);
    row->addElement(0, 1, legend);
    // The empty outer columns share the spare width equally, which keeps the legend in the middle.
    row->setColumnStretchFactors({1.0, 0.001, 1.0});
  } else {
    // remove deletes the row with whatever it holds, so the legend had to be taken out above.
    // simplify then drops the emptied row, and the axis rect is back in row 1.
    if (auto* row = qobject_cast<QCPLayoutGrid*>(layout->element(1, 0))) layout->remove(row);
    layout->simplify();
    plot_->axisRect()->insetLayout()->addElement(legend, Qt::AlignRight | Qt::AlignTop);
  }
  legend->setVisible(shown);
}

void TemperatureChart::NameLines(const QString& shownName, const QString& comparedName) {
  series_->setName(shownName);
  if (compared_) compared_->Graph()->setName(comparedName);
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TemperatureChart::SetSeriesColor(const QColor& colour) {
  // The pen is copied and only its colour changed, so the line keeps its width.
  QPen pen = series_->pen();
  pen.setColor(colour);
  series_->setPen(pen);
  if (compared_) compared_->SetColour(ComparedColour(colour));
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TemperatureChart::SetSeriesVisible(bool visible) {
  // Refresh rather than a bare replot, because ScaleAxes leaves a hidden series' values out of the
  // value axis.
  series_->setVisible(visible);
  Refresh();
}

bool TemperatureChart::SeriesVisible() const { return series_->visible(); }

void TemperatureChart::SetGapThreshold(double seconds) {
  if (seconds == series_->GapThreshold()) return;
  series_->SetGapThreshold(seconds);
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

double TemperatureChart::GapThreshold() const { return series_->GapThreshold(); }

std::vector<TimeGap> TemperatureChart::Gaps() const {
  std::vector<double> keys;
  const QCPGraphDataContainer& points = *points_.Line().Points();
  keys.reserve(static_cast<std::size_t>(points.size()));
  // Only the times are passed on, so a point whose value is NaN still counts as a neighbour and
  // makes no gap in time by itself.
  for (auto it = points.constBegin(); it != points.constEnd(); ++it) keys.push_back(it->key);
  return FindGaps(keys, series_->GapThreshold());
}

void TemperatureChart::AddThresholdLines(const QColor& highColour, const QColor& lowColour) {
  thresholds_ = std::make_unique<ThresholdLines>(plot_, highColour, lowColour);
}

void TemperatureChart::ShowThresholds(bool on, int32_t high, int32_t low) {
  if (thresholds_) thresholds_->Show(on, high, low);
}

void TemperatureChart::ScaleAxes() {
  // Both lines, the compared one where it is drawn, make the span to show.
  bool any = false;
  double first = 0.0;
  double last = 0.0;
  ValueRange values;
  const auto take = [&](const PointStore& store, bool shown) {
    const QCPGraphDataContainer& points = *store.Line().Points();
    if (points.isEmpty()) return;
    const double from = points.constBegin()->key;
    const double to = (points.constEnd() - 1)->key;
    // `any` tells the first line from the second: without it the starting 0.0 would be taken for a
    // time and stretch the span.
    first = any ? std::min(first, from) : from;
    last = any ? std::max(last, to) : to;
    any = true;
    // A hidden series still counts for the time span above, but not for the heights.
    if (shown) values.Take(store.Values());
  };
  take(points_, series_->visible());
  if (compared_) take(compared_->Points(), true);
  if (any) {
    // Keys are in seconds, so this is the number of the day. Points at 86390 and 86410 are 20 s
    // apart but fall on days 0 and 1, and so span days.
    const auto day = [](double key) { return std::floor(key / 86400.0); };
    ticker_->SetDataSpansDays(day(first) != day(last));
  }
  if (bottomAutomatic_ && any) {
    programLower_ = first;
    // One point alone, or several at one time, get an axis a second long, since QCustomPlot
    // ignores a range of no width.
    programUpper_ = last > first ? last : first + 1.0;
    ShowProgramRange();
  }
  if (values.any && !userView_) {
    // For values from 18 to 27 the span is 9 and the margin 9 * (1 / 0.9 - 1) / 2 = 0.5. The axis
    // runs from 17.5 to 27.5, and the values fill 9 of its 10 degrees.
    const double span = values.highest - values.lowest;
    // A flat line still gets an axis a degree tall.
    const double margin = span > 0 ? span * (1.0 / kValueSpan - 1.0) / 2.0 : 0.5;
    plot_->yAxis->setRange(values.lowest - margin, values.highest + margin);
  }
}

void TemperatureChart::Refresh() {
  // Scaled first, so that the replot draws with the new ranges. Queued replots asked for in the
  // same turn of the event loop merge into one, so calling this often is cheap in drawing.
  ScaleAxes();
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

// The temperature chart on QCustomPlot.
#include "chart/TemperatureChart.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "chart/ChartPaper.h"
#include "chart/ChartSharpness.h"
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

// The value of a point that is no temperature: QCustomPlot breaks the line at a NaN.
double PlottedValue(double y) {
  return std::isfinite(y) ? y : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

TemperatureChart::TemperatureChart(QCustomPlot* plot) : plot_(plot) {
  PutChartOnPaper(*plot_);
  new ChartSharpness(*plot_);
  plot_->setPlottingHint(QCP::phFastPolylines, true);
  plot_->setNoAntialiasingOnDrag(true);
  plot_->legend->setVisible(false);

  titleLines_ << QStringLiteral("Wykres temperatury");
  plot_->plotLayout()->insertRow(0);
  title_ = new QCPTextElement(plot_, titleLines_.join('\n'), QFont(plot_->font().family(), 10));
  plot_->plotLayout()->addElement(0, 0, title_);

  programLower_ = plot_->xAxis->range().lower;
  programUpper_ = plot_->xAxis->range().upper;
  ticker_ = QSharedPointer<DayNamingTicker>::create();
  plot_->xAxis->setTicker(ticker_);
  plot_->xAxis->setTickLabelRotation(90);
  plot_->xAxis->setLabel(QStringLiteral("Godzina"));

  plot_->yAxis->setTicker(QSharedPointer<MinimumStepTicker>::create());
  plot_->yAxis->setLabel(QStringLiteral("Temperatura [C]"));

  series_ = new GappedGraph(plot_->xAxis, plot_->yAxis);
  series_->setName(QStringLiteral("Kanał 1"));
  series_->setPen(QPen(QColor(255, 0, 0), 2));
  series_->setLineStyle(QCPGraph::lsLine);
  series_->setScatterStyle(QCPScatterStyle::ssNone);
  series_->setAdaptiveSampling(true);
  series_->setData(line_.Points());
  QObject::connect(plot_, &QCustomPlot::beforeReplot, plot_, [this] { PrepareToDraw(); });
}

void TemperatureChart::PrepareToDraw() {
  // The axis as the coming layout sets it: the plot's width now, less the margins it has.
  const QCPAxisRect* rect = plot_->axisRect();
  const int pixels = plot_->viewport().width() - (rect->outerRect().width() - rect->width());
  const QCPRange view = plot_->xAxis->range();
  const QSharedPointer<QCPGraphDataContainer> shown = line_.ForView(view.lower, view.upper, pixels);
  // QCustomPlot's own sampling folds the points of each pixel into their extremes and passes
  // over a NaN among them, joining the points on either side. The reduced copy has thinned
  // the line already and keeps every gap, so that sampling is left to lines without any.
  series_->setAdaptiveSampling(!line_.HasGaps());
  if (series_->data() == shown) return;
  series_->setData(shown);
  // A reduced line has several points to a pixel: smoothing its edges shows nothing but
  // triples the cost of drawing it.
  series_->setAntialiased(shown == line_.Points());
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
  if (key > programUpper_) {
    throw AxisError("The time axis cannot start after its end.");
  }
  programLower_ = key;
  ShowProgramRange();
}

void TemperatureChart::SetBottomMaximum(DateTime value) {
  const double key = KeyFromDateTime(value);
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
}

void TemperatureChart::TakeView() { SetUserView(true); }

void TemperatureChart::GiveViewBack() {
  SetUserView(false);
  ShowProgramRange();
  Refresh();
}

void TemperatureChart::SetUserView(bool taken) {
  if (userView_ == taken) return;
  userView_ = taken;
  if (viewOwnerChanged_) viewOwnerChanged_();
}

void TemperatureChart::SetBottomAutomatic(bool on) {
  bottomAutomatic_ = on;
  if (on) Refresh();
}

void TemperatureChart::AddPoint(DateTime x, double y) {
  line_.Add(KeyFromDateTime(x), PlottedValue(y));
  ExtendValueRange(y);
}

void TemperatureChart::AddPoints(const std::vector<double>& xs, const std::vector<double>& ys) {
  const std::size_t count = std::min(xs.size(), ys.size());
  ChartBatch batch;
  batch.Reserve(count);
  for (std::size_t i = 0; i < count; ++i) batch.Add(xs[i], ys[i]);
  AddPoints(std::move(batch));
}

void TemperatureChart::AddPoints(ChartBatch batch) {
  if (batch.haveValues_) {
    ExtendValueRange(batch.minValue_);
    ExtendValueRange(batch.maxValue_);
  }
  line_.Add(std::move(batch.points_), batch.sorted_);
}

void TemperatureChart::ExtendValueRange(double y) {
  if (!std::isfinite(y)) return;
  if (!haveValues_) {
    minValue_ = maxValue_ = y;
    haveValues_ = true;
    return;
  }
  minValue_ = std::min(minValue_, y);
  maxValue_ = std::max(maxValue_, y);
}

void TemperatureChart::Clear() {
  line_.Clear();
  gapTexts_.clear();
  haveValues_ = false;
  // A view chosen among the old points means nothing among the new ones.
  SetUserView(false);
  ShowProgramRange();
  if (cleared_) cleared_();
}

int TemperatureChart::PointCount() const { return line_.Points()->size(); }

void TemperatureChart::KeepGapText(DateTime x, const QString& text) {
  gapTexts_.emplace(KeyFromDateTime(x), text);
}

std::vector<ChartPoint> TemperatureChart::PointsInView() const {
  std::vector<ChartPoint> shown;
  ForEachPointInView([&shown](DateTime x, double y, const QString& text) {
    shown.push_back({x, y, text});
  });
  return shown;
}

void TemperatureChart::ForEachPointInView(
    const std::function<void(DateTime x, double y, const QString& text)>& take) const {
  const QCPRange view = plot_->xAxis->range();
  const QCPGraphDataContainer& points = *line_.Points();
  const QString none;
  // Several gaps at one instant take their texts in the order they were kept.
  double gapKey = std::numeric_limits<double>::quiet_NaN();
  auto gapText = gapTexts_.end();
  for (auto it = points.findBegin(view.lower, false); it != points.constEnd(); ++it) {
    if (it->key > view.upper) break;
    if (it->key < view.lower) continue;
    const QString* text = &none;
    if (std::isnan(it->value)) {
      if (it->key != gapKey) {
        gapKey = it->key;
        gapText = gapTexts_.find(gapKey);
      }
      if (gapText != gapTexts_.end() && gapText->first == gapKey) {
        text = &gapText->second;
        ++gapText;
      }
    }
    take(DateTimeFromKey(it->key), it->value, *text);
  }
}

std::optional<ChartPoint> TemperatureChart::NearestPoint(DateTime x) const {
  const QCPGraphDataContainer& points = *line_.Points();
  if (points.isEmpty()) return std::nullopt;
  const double key = KeyFromDateTime(x);
  auto after = points.findBegin(key, false);
  if (after == points.constEnd()) return PointAt(after - 1);
  if (after != points.constBegin() && key - (after - 1)->key <= after->key - key) --after;
  return PointAt(after);
}

ChartPoint TemperatureChart::PointAt(QCPGraphDataContainer::const_iterator it) const {
  ChartPoint point{DateTimeFromKey(it->key), it->value, QString()};
  if (std::isnan(it->value)) {
    // Several gaps at one instant keep their texts in order: count this one's place among them.
    const QCPGraphDataContainer& points = *line_.Points();
    auto first = it;
    while (first != points.constBegin() && (first - 1)->key == it->key) --first;
    int place = 0;
    for (auto p = first; p != it; ++p) place += std::isnan(p->value) ? 1 : 0;
    auto text = gapTexts_.find(it->key);
    for (; place > 0 && text != gapTexts_.end() && text->first == it->key; --place) ++text;
    if (text != gapTexts_.end() && text->first == it->key) point.text = text->second;
  }
  return point;
}

void TemperatureChart::SetSeriesColor(const QColor& colour) {
  QPen pen = series_->pen();
  pen.setColor(colour);
  series_->setPen(pen);
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TemperatureChart::SetSeriesVisible(bool visible) {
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
  keys.reserve(static_cast<std::size_t>(line_.Points()->size()));
  for (const QCPGraphData& point : *line_.Points()) keys.push_back(point.key);
  return FindGaps(keys, series_->GapThreshold());
}

void TemperatureChart::AddThresholdLines(const QColor& highColour, const QColor& lowColour) {
  thresholds_ = std::make_unique<ThresholdLines>(plot_, highColour, lowColour);
}

void TemperatureChart::ShowThresholds(bool on, int32_t high, int32_t low) {
  if (thresholds_) thresholds_->Show(on, high, low);
}

void TemperatureChart::ScaleAxes() {
  const QCPGraphDataContainer& points = *line_.Points();
  if (bottomAutomatic_ && !points.isEmpty()) {
    const double first = points.constBegin()->key;
    const double last = (points.constEnd() - 1)->key;
    programLower_ = first;
    programUpper_ = last > first ? last : first + 1.0;
    ShowProgramRange();
  }
  if (haveValues_ && series_->visible() && !userView_) {
    const double span = maxValue_ - minValue_;
    // A flat line still gets an axis a degree tall.
    const double margin = span > 0 ? span * (1.0 / kValueSpan - 1.0) / 2.0 : 0.5;
    plot_->yAxis->setRange(minValue_ - margin, maxValue_ + margin);
  }
}

void TemperatureChart::Refresh() {
  ScaleAxes();
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

// The chart's read-out: hovering shows the date, time and value of the point nearest the mouse
// in time (of the line nearest the mouse, and naming its log, while a log is compared), with a
// ring on the line and a small label beside it, and follows the view as it
// zooms and pans. Measuring is asked for: two Ctrl+clicks (or two clicks after "Measure…")
// measure between two points, the time and the value between them, with a hint saying what to
// do next; a plain click only gives the chart the keys. Escape takes the measurement away.
// It draws above the line on layers of its own, so following the mouse repaints only them. The
// hover and the hint are for the screen only; the measurement goes into pictures and prints
// only when the user keeps it there.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <optional>

#include "chart/TemperatureChart.h"

class QCPItemLine;
class QCPItemText;
class QCPItemTracer;
class QCPLayer;

class ChartReadout : public QObject {
  Q_OBJECT

 public:
  explicit ChartReadout(TemperatureChart& chart);
  ~ChartReadout() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

  // The point the mouse is over, and what its label says; none and empty when it shows nothing.
  std::optional<ChartPoint> Hovered() const { return hovered_; }
  QString HoverText() const;
  // The points measured between: none, the first, or both; and the difference once both are.
  std::optional<ChartPoint> FirstMark() const { return first_; }
  std::optional<ChartPoint> SecondMark() const { return second_; }
  QString DeltaText() const;
  // What the hint says to do next; empty when it is hidden.
  QString HintText() const;

  // The next two plain clicks measure, as Ctrl+clicks do.
  void StartMeasuring();
  // Whether the measurement is drawn into pictures and prints as well as on the screen.
  void KeepMeasurementInOutput(bool keep);
  bool MeasurementKeptInOutput() const { return keptInOutput_; }

  // Forgets the points read out and measured, as a new series must.
  void Forget();

  // While a log is compared, the read-out names the log of the point it shows: `shown` for
  // the chart's own line, `compared` for the other.
  void NameLogs(const QString& shown, const QString& compared);

 private:
  void Hover(const QPoint& at);
  void Unhover();
  // The view moved under a still mouse: the read-out follows it or goes.
  void FollowView();
  void Click(const QPoint& at);
  void UndoClick();
  // The point nearest `at` on the time axis, if the chart shows one there.
  std::optional<ChartPoint> PointAt(const QPoint& at) const;
  void Place(QCPItemTracer* tracer, const ChartPoint& point, double valueIfNone);
  void ShowMarks();
  void ShowHint();
  QString LogNameOf(const ChartPoint& point) const;

  TemperatureChart& chart_;
  QCPLayer* layer_;
  QCPLayer* measureLayer_;
  QCPItemTracer* hoverRing_;
  QCPItemText* hoverLabel_;
  QCPItemTracer* marks_[2];
  QCPItemLine* between_;
  QCPItemText* deltaLabel_;
  QCPItemText* hint_;
  std::optional<ChartPoint> hovered_;
  std::optional<ChartPoint> first_;
  std::optional<ChartPoint> second_;
  // What the marks were before the last click, for a double-click to take that click back.
  std::optional<ChartPoint> firstBefore_;
  std::optional<ChartPoint> secondBefore_;
  std::optional<QPoint> pressedAt_;
  bool pressMeasures_ = false;
  bool lastClickMeasured_ = false;
  // Plain clicks still to measure after "Measure…".
  int armedClicks_ = 0;
  int armedBefore_ = 0;
  bool keptInOutput_ = false;
  std::optional<QPoint> mouseAt_;
  QString shownName_;
  QString comparedName_;
};

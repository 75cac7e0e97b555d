// The chart's read-out: hovering shows the date, time and value of the point nearest the mouse
// in time, with a ring on the line and a small label beside it; two clicks measure between two
// points (the time and the value between them); Escape takes the measurement away. It draws on
// a layer of its own, so following the mouse repaints only that layer, never the line.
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

  // Forgets the points read out and measured, as a new series must.
  void Forget();

 private:
  void Hover(const QPoint& at);
  void Unhover();
  void Click(const QPoint& at);
  void UndoClick();
  // The point nearest `at` on the time axis, if the chart shows one there.
  std::optional<ChartPoint> PointAt(const QPoint& at) const;
  void Place(QCPItemTracer* tracer, const ChartPoint& point, double valueIfNone);
  void ShowMarks();

  TemperatureChart& chart_;
  QCPLayer* layer_;
  QCPItemTracer* hoverRing_;
  QCPItemText* hoverLabel_;
  QCPItemTracer* marks_[2];
  QCPItemLine* between_;
  QCPItemText* deltaLabel_;
  std::optional<ChartPoint> hovered_;
  std::optional<ChartPoint> first_;
  std::optional<ChartPoint> second_;
  // What the marks were before the last click, for a double-click to take that click back.
  std::optional<ChartPoint> firstBefore_;
  std::optional<ChartPoint> secondBefore_;
  std::optional<QPoint> pressedAt_;
};

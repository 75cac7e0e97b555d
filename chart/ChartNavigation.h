// Moving about the chart with the mouse and the keys: the wheel zooms the time axis about the
// cursor (with Ctrl, the value axis), dragging pans, a Shift-drag zooms to the box drawn, and
// +, -, the arrows and Home do the same from the keyboard, whenever the mouse is over the chart
// or it has the focus. Any of these takes the view from the program's rules; a double-click,
// Home or the chart menu gives it back. While the user holds the view a hint says so, and how
// to give it back.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QCPAxis;
class QKeyEvent;
class QLabel;
class QMouseEvent;
class QRubberBand;
class QWheelEvent;
class TemperatureChart;

class ChartNavigation : public QObject {
  Q_OBJECT

 public:
  explicit ChartNavigation(TemperatureChart& chart);
  ~ChartNavigation() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

  // The hint shown while the user holds the view, for the tests to see.
  const QLabel& Hint() const { return *hint_; }

  // The zoom of one wheel notch or key press: the axis shows this share of what it showed.
  static constexpr double kZoomStep = 0.8;
  // The share of the axis one arrow key moves it by.
  static constexpr double kPanStep = 0.1;

 private:
  bool OnPlotEvent(QEvent* event);
  bool OnWheel(QWheelEvent* event);
  bool OnPress(QMouseEvent* event);
  bool OnMove(QMouseEvent* event);
  bool OnRelease(QMouseEvent* event);
  bool OnKey(QKeyEvent* event);
  // A key pressed elsewhere in the window while the mouse rests over the chart, unless the
  // focus is in a field that takes typing.
  bool OnKeyOverChart(QKeyEvent* event);

  // Zooms one axis about `centre` (a coordinate on it) to `factor` of its span.
  void Zoom(QCPAxis* axis, double factor, double centre);
  void Pan(QCPAxis* axis, double share);
  void ZoomToBox(QPoint from, QPoint to);
  void Moved();
  void ShowHint();
  void PlaceHint();

  TemperatureChart& chart_;
  QLabel* hint_;
  QRubberBand* band_ = nullptr;
  enum class Drag { None, Pending, Panning, Boxing };
  Drag drag_ = Drag::None;
  QPoint pressedAt_;
  QPoint lastAt_;
};

// The window may grow beyond its design size; the chart takes all the room it gains, keeping
// its place at the design's left and top and its margins to the right and bottom, while every
// other control stays where the design put it. On a screen too small for the design the
// chart alone gives up height, down to a least height that still shows a useful plot.
#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

class ChartTakesRoom : public QObject {
 public:
  // The least height of the chart: its titles, the time axis' upright labels and some plot.
  static constexpr int kLeastChartHeight = 200;

  // `chart` lies in `client` at its design geometry now, and the client's minimum size is its
  // design size. From now on the client may be as short as the chart's least height allows.
  ChartTakesRoom(QWidget* client, QWidget* chart);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* client_;
  QWidget* chart_;
  QPoint topLeft_;
  int rightMargin_;
  int bottomMargin_;
};

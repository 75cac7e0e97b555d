// The window may grow beyond its design size; the chart takes all the room it gains, keeping
// its place at the design's left and top and its margins to the right and bottom, while every
// other control stays where the design put it.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>

class QWidget;

class ChartTakesRoom : public QObject {
 public:
  // `chart` lies in `client` at its design geometry now, and the client's minimum size is its
  // design size.
  ChartTakesRoom(QWidget* client, QWidget* chart);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* client_;
  QWidget* chart_;
  QPoint topLeft_;
  int rightMargin_;
  int bottomMargin_;
};

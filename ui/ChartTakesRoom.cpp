// The chart grows and shrinks with the window.
#include "ui/ChartTakesRoom.h"

#include <QEvent>
#include <QWidget>

ChartTakesRoom::ChartTakesRoom(QWidget* client, QWidget* chart)
    : QObject(client),
      client_(client),
      chart_(chart),
      topLeft_(chart->geometry().topLeft()),
      // The client's design size is its least: the margins are the design's, whatever size
      // the client has before it is first laid out.
      rightMargin_(client->minimumWidth() - chart->geometry().right() - 1),
      bottomMargin_(client->minimumHeight() - chart->geometry().bottom() - 1) {
  client_->setMinimumHeight(topLeft_.y() + kLeastChartHeight + bottomMargin_);
  client_->installEventFilter(this);
}

bool ChartTakesRoom::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == client_) {
    chart_->setGeometry(topLeft_.x(), topLeft_.y(), client_->width() - topLeft_.x() - rightMargin_,
                        client_->height() - topLeft_.y() - bottomMargin_);
  }
  return false;
}

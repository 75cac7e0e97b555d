// The chart drawn at its screen's resolution.
#include "chart/ChartSharpness.h"

#include <qcustomplot.h>

#include <QEvent>

// When the plot is shown or changes screen, its paint buffers are matched to the screen's pixel
// ratio, and one redraw is queued only if the two differed.
ChartSharpness::ChartSharpness(QCustomPlot& plot) : QObject(&plot), plot_(plot) {
  plot_.installEventFilter(this);
}

bool ChartSharpness::eventFilter(QObject* watched, QEvent* event) {
  const bool mayHaveMoved =
      event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show;
  if (watched == &plot_ && mayHaveMoved &&
      plot_.bufferDevicePixelRatio() != plot_.devicePixelRatioF()) {
    plot_.setBufferDevicePixelRatio(plot_.devicePixelRatioF());
    plot_.replot(QCustomPlot::rpQueuedReplot);
  }
  // The plot still has to handle the event itself.
  return false;
}

// Printing the chart: landscape, filling the page, the printer's orientation restored after.
#include <qcustomplot.h>

#include <QPrinter>
#include <stdexcept>

#include "ui/RS_23.h"
#include "ui/UserDialogs.h"

namespace {

// Draws the plot stretched over the printable area, not kept in proportion.
void PrintChart(QCustomPlot& plot, QPrinter& printer) {
  QCPPainter painter;
  if (!painter.begin(&printer)) {
    throw std::runtime_error("The chart could not be printed: the printer " +
                             printer.printerName().toStdString() + " cannot be used.");
  }
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  const int width = plot.width();
  const int height = plot.height();
  painter.scale(page.width() / width, page.height() / height);
  plot.toPainter(&painter, width, height);
  painter.end();
}

}  // namespace

void TForm1::Drukuj1Click(QObject* /*sender*/) {
  if (!dialogs_.ChoosePrinter(this, *printer_)) return;
  const QPageLayout::Orientation previous = printer_->pageLayout().orientation();
  struct RestoreOrientation {
    QPrinter& printer;
    QPageLayout::Orientation orientation;
    ~RestoreOrientation() { printer.setPageOrientation(orientation); }
  } restore{*printer_, previous};
  printer_->setPageOrientation(QPageLayout::Landscape);
  chart_->PrepareToDraw();
  PrintChart(*Chart1, *printer_);
}

// Printing the chart: landscape, filling the page, the printer's orientation and resolution
// restored after.
#include <qcustomplot.h>

#include <QPrinter>
#include <stdexcept>

#include "ui/RS_23.h"
#include "ui/UserDialogs.h"

namespace {

// Draws the plot stretched over the printable area, not kept in proportion. The plot is laid
// out at its size on screen and scaled up to the page, so its fonts must be sized for the
// screen's resolution too: the printer takes it for this printout, as the chart library's own
// PDF export does. At the printer's own resolution every text would be scaled twice, by the
// font size and by the page, and fill the page. The output stays vector graphics.
void PrintChart(QCustomPlot& plot, QPrinter& printer) {
  printer.setResolution(plot.logicalDpiY());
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
  struct RestoreSettings {
    QPrinter& printer;
    QPageLayout::Orientation orientation = printer.pageLayout().orientation();
    int resolution = printer.resolution();
    ~RestoreSettings() {
      printer.setPageOrientation(orientation);
      printer.setResolution(resolution);
    }
  } restore{*printer_};
  printer_->setPageOrientation(QPageLayout::Landscape);
  chart_->PrepareToDraw();
  PrintChart(*Chart1, *printer_);
}

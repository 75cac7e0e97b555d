// Printing the chart: landscape, filling the page, the printer's orientation and resolution
// restored after. A printout into a PDF file is written whole or not at all, as an export is.
#include <QPrinter>

#include "chart/ChartPage.h"
#include "ui/RS_23.h"
#include "ui/UserDialogs.h"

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
  if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty()) {
    PrintChartIntoFile(*Chart1, *printer_);
  } else {
    PrintChart(*Chart1, *printer_);
  }
}

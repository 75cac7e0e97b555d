// The chart drawn onto a printer's page.
#include "chart/ChartPage.h"

#include <qcustomplot.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QFile>
#include <QPrinter>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "chart/ExportFile.h"
#include "chart/ScreenOnly.h"
#include "files/PosixFile.h"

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
  const ScreenOnlyHidden screenOnly(plot);
  plot.toPainter(&painter, width, height);
  painter.end();
}

// Prints into the PDF file the print dialog named. The printer writes into memory, where
// nothing fails for want of room: it checks none of its writes, so straight into the file a
// full disk spoilt the printout and the earlier file without a word. The file is then written
// as an export is, every step checked.
void PrintChartIntoFile(QCustomPlot& plot, QPrinter& printer) {
  const QString name = printer.outputFileName();
  UniqueFd memory(::memfd_create("templogger-printout", MFD_CLOEXEC));
  if (!memory.IsOpen()) {
    throw std::runtime_error("The chart could not be printed into " + name.toStdString() + ": " +
                             std::strerror(errno) + ".");
  }
  printer.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(memory.Get()));
  try {
    PrintChart(plot, printer);
  } catch (...) {
    printer.setOutputFileName(name);
    throw;
  }
  printer.setOutputFileName(name);
  const ReplaceFailure failure =
      WriteExportFile(QFile::encodeName(name).toStdString(), [&memory](int fd) {
        if (::lseek(memory.Get(), 0, SEEK_SET) != 0) return errno;
        bool readFailed = false;
        return CopyToEnd(memory.Get(), fd, readFailed);
      });
  ThrowIfExportFailed(failure, "print the chart into", name);
}

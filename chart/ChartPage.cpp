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
void PrintChart(QCustomPlot& plot, QPrinter& printer, const QStringList& footer) {
  printer.setResolution(plot.logicalDpiY());
  QCPPainter painter;
  if (!painter.begin(&printer)) {
    throw std::runtime_error("The chart could not be printed: the printer " +
                             printer.printerName().toStdString() + " cannot be used.");
  }
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  // The footer is laid out as the plot is, at the screen's size, and scaled to the page with
  // it, so its print is as large as the axes' labels.
  QFont small = plot.font();
  small.setPointSizeF(8.0);
  const QFontMetricsF metrics(small, &printer);
  const double footerHeight =
      footer.isEmpty() ? 0.0 : metrics.lineSpacing() * (footer.size() + 0.5);
  const int width = plot.width();
  const int height = plot.height();
  painter.scale(page.width() / width, page.height() / (height + footerHeight));
  {
    const ScreenOnlyHidden screenOnly(plot);
    plot.toPainter(&painter, width, height);
  }
  painter.setFont(small);
  painter.setPen(Qt::black);
  double baseline = height + metrics.lineSpacing() * 0.5 + metrics.ascent();
  for (const QString& line : footer) {
    painter.drawText(
        QPointF(metrics.averageCharWidth(), baseline),
        metrics.elidedText(line, Qt::ElideMiddle, width - 2 * metrics.averageCharWidth()));
    baseline += metrics.lineSpacing();
  }
  painter.end();
}

// Prints into the PDF file the print dialog named. The printer writes into memory, where
// nothing fails for want of room: it checks none of its writes, so straight into the file a
// full disk spoilt the printout and the earlier file without a word. The file is then written
// as an export is, every step checked.
void PrintChartIntoFile(QCustomPlot& plot, QPrinter& printer, const QStringList& footer) {
  const QString name = printer.outputFileName();
  UniqueFd memory(::memfd_create("templogger-printout", MFD_CLOEXEC));
  if (!memory.IsOpen()) {
    throw std::runtime_error("The chart could not be printed into " + name.toStdString() + ": " +
                             std::strerror(errno) + ".");
  }
  printer.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(memory.Get()));
  try {
    PrintChart(plot, printer, footer);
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

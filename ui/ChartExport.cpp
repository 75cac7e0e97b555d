// The chart as a picture, on the clipboard and as CSV.
#include "ui/ChartExport.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <string_view>

#include "files/PosixFile.h"
#include "ui/ExportFile.h"

namespace {

// Draws the plot as the screen shows it onto a vector device, the fonts sized for the screen
// so that the picture looks like the window's chart.
void Draw(QCustomPlot& plot, QPaintDevice& device) {
  QCPPainter painter;
  if (!painter.begin(&device)) throw std::runtime_error("The chart could not be drawn.");
  painter.setMode(QCPPainter::pmVectorized);
  // Added to the vectorized mode, not in place of it: setMode switches one flag on and leaves the
  // others. Without this one, cached pixmaps could end up as bitmaps inside the vector picture.
  painter.setMode(QCPPainter::pmNoCaching);
  plot.toPainter(&painter, plot.width(), plot.height());
  // SVG and PDF are completed when painting ends, so this must come before Picture hands its bytes
  // on.
  painter.end();
}

// Builds the whole file in memory and throws if it cannot, so a caller has either a full picture
// or nothing to write. `kind` is matched in lower case, as ChartFileKind returns it.
QByteArray Picture(QCustomPlot& plot, const QString& kind) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (kind == QLatin1String("png")) {
    QImageWriter writer(&buffer, "png");
    if (!writer.write(plot.toPixmap(plot.width(), plot.height()).toImage())) {
      throw std::runtime_error("The chart could not be drawn as PNG: " +
                               writer.errorString().toStdString());
    }
  } else if (kind == QLatin1String("svg")) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(plot.size());
    svg.setViewBox(plot.rect());
    svg.setResolution(plot.logicalDpiX());
    svg.setTitle(QStringLiteral("Temperature chart"));
    Draw(plot, svg);
  } else if (kind == QLatin1String("pdf")) {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(plot.logicalDpiX());
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The page is exactly the plot's size: pixels become points at 72 to the inch. At 96 dpi a
    // plot 960 pixels wide gets a page of 720 points, which at the resolution set above is 960
    // units again.
    pdf.setPageSize(QPageSize(QSizeF(plot.width(), plot.height()) * 72.0 / plot.logicalDpiX(),
                              QPageSize::Point));
    pdf.setTitle(QStringLiteral("Temperature chart"));
    pdf.setCreator(QStringLiteral("templogger"));
    Draw(plot, pdf);
  } else {
    throw std::runtime_error(
        QStringLiteral("The chart cannot be saved as \"%1\": name the file with .png, .svg or "
                       ".pdf at its end.")
            .arg(kind)
            .toStdString());
  }
  return bytes;
}

}  // namespace

QString ChartFileKind(const QString& name, const QString& filter) {
  // A suffix wins over the filter even when it is no picture kind: "chart.PNG" gives "png", and
  // "chart.jpg" gives "jpg", which Picture then refuses by name.
  const QString suffix = QFileInfo(name).suffix().toLower();
  if (!suffix.isEmpty()) return suffix;
  for (const char* kind : {"png", "svg", "pdf"}) {
    if (filter.contains(QStringLiteral("*.") + QLatin1String(kind), Qt::CaseInsensitive)) {
      return QLatin1String(kind);
    }
  }
  return QString();
}

void SaveChartPicture(QCustomPlot& plot, const QString& name, const QString& kind) {
  // The picture is drawn before WriteWholeFile is entered, so a kind that is refused or a drawing
  // that fails never reaches the file.
  WriteWholeFile(name, Picture(plot, kind), "save the chart as");
}

void CopyChartPicture(QCustomPlot& plot) {
  QGuiApplication::clipboard()->setImage(plot.toPixmap(plot.width(), plot.height()).toImage());
}

QString IsoLocalTime(DateTime value) {
  const std::tm local = LocalFromDateTime(value);
  const QDateTime time(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                       QTime(local.tm_hour, local.tm_min, local.tm_sec), Qt::LocalTime);
  // The offset in force at that date, not today's, so summer and winter readings in one export can
  // differ.
  const int offset = time.offsetFromUtc();
  // The sign is taken off before dividing and written once from `offset`: -12600 seconds gives 210
  // minutes, hence "-03:30".
  const int minutes = std::abs(offset) / 60;
  return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
         QStringLiteral("%1%2:%3")
             .arg(offset < 0 ? '-' : '+')
             .arg(minutes / 60, 2, 10, QLatin1Char('0'))
             .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

namespace {

// A field as RFC 4180 has it: quoted when it holds a comma, a quote or a line break.
QByteArray CsvField(const QByteArray& text) {
  if (!text.contains(',') && !text.contains('"') && !text.contains('\n') && !text.contains('\r')) {
    return text;
  }
  QByteArray quoted = text;
  // Inner quotes are doubled before the outer ones go on, which must stay single: a"b becomes
  // "a""b".
  quoted.replace("\"", "\"\"");
  return '"' + quoted + '"';
}

}  // namespace

QByteArray PointsAsCsv(const std::vector<ChartPoint>& points) {
  // With no points, this header line is the whole result.
  QByteArray csv("time,temperature\r\n");
  for (const ChartPoint& point : points) {
    csv += IsoLocalTime(point.x).toLatin1();
    csv += ',';
    // QByteArray::number ignores the locale: always a decimal point, and the shortest text
    // that reads back as the same number.
    csv += std::isfinite(point.y) ? QByteArray::number(point.y, 'g', QLocale::FloatingPointShortest)
                                  : CsvField(point.text.toUtf8());
    csv += "\r\n";
  }
  return csv;
}

void WriteWholeFile(const QString& name, const QByteArray& bytes, const char* action) {
  // The view is given its length because PNG and PDF bytes may hold zeros, where a C string would
  // end.
  const ReplaceFailure failure = WriteExportFile(
      QFile::encodeName(name).toStdString(),
      [&bytes](int fd) { return WriteAll(fd, std::string_view(bytes.constData(), bytes.size())); });
  ThrowIfExportFailed(failure, action, name);
}

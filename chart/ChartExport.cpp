// The chart as a picture, on the clipboard and as CSV.
#include "chart/ChartExport.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPdfWriter>
#include <QSocketNotifier>
#include <QSvgGenerator>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "chart/CsvExportJob.h"
#include "chart/ExportFile.h"
#include "chart/ScreenOnly.h"
#include "chart/TemperatureChart.h"
#include "files/PosixFile.h"

namespace {

// Draws the plot as the screen shows it onto a vector device, the fonts sized for the screen
// so that the picture looks like the window's chart.
void Draw(QCustomPlot& plot, QPaintDevice& device) {
  QCPPainter painter;
  if (!painter.begin(&device)) throw std::runtime_error("The chart could not be drawn.");
  painter.setMode(QCPPainter::pmVectorized);
  // Each call switches on one flag and keeps the other. Without this one, axis labels could come
  // from cached pixmaps and land in the vector picture as bitmaps.
  painter.setMode(QCPPainter::pmNoCaching);
  plot.toPainter(&painter, plot.width(), plot.height());
  painter.end();
}

// Builds the whole picture in memory, so a drawing error or an unknown kind throws before a file
// is touched. The guard comes first and therefore covers the drawing in every branch.
QByteArray Picture(QCustomPlot& plot, const QString& kind) {
  const ScreenOnlyHidden screenOnly(plot);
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
    // Fonts given in points come out at their screen size only when the device has the screen's
    // resolution.
    svg.setResolution(plot.logicalDpiX());
    svg.setTitle(QStringLiteral("Temperature chart"));
    Draw(plot, svg);
  } else if (kind == QLatin1String("pdf")) {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(plot.logicalDpiX());
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Pixels become points of 1/72 inch: 960 pixels at 96 dpi make 720 points, which at the
    // resolution set above is 960 device units again, so the plot fills the page.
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

// An extension wins over the filter even when it is no known kind: "chart.jpg" gives "jpg", which
// Picture then refuses by name.
QString ChartFileKind(const QString& name, const QString& filter) {
  const QString suffix = QFileInfo(name).suffix().toLower();
  if (!suffix.isEmpty()) return suffix;
  // A filter that lists several patterns gives the first match in this order, not in its own.
  for (const char* kind : {"png", "svg", "pdf"}) {
    if (filter.contains(QStringLiteral("*.") + QLatin1String(kind), Qt::CaseInsensitive)) {
      return QLatin1String(kind);
    }
  }
  return QString();
}

void SaveChartPicture(QCustomPlot& plot, const QString& name, const QString& kind) {
  const QByteArray bytes = Picture(plot, kind);
  // The bytes are complete by now, so the callback has only to write them to the descriptor it is
  // handed.
  const ReplaceFailure failure = WriteExportFile(
      QFile::encodeName(name).toStdString(),
      [&bytes](int fd) { return WriteAll(fd, std::string_view(bytes.constData(), bytes.size())); });
  ThrowIfExportFailed(failure, "save the chart as", name);
}

void CopyChartPicture(QCustomPlot& plot) {
  const ScreenOnlyHidden screenOnly(plot);
  QGuiApplication::clipboard()->setImage(plot.toPixmap(plot.width(), plot.height()).toImage());
}

CsvPoints CsvPointsOf(const std::vector<ChartPoint>& points, DateTime dayZero) {
  CsvPoints out;
  out.xs.reserve(points.size());
  out.ys.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const ChartPoint& point = points[i];
    out.xs.push_back(point.x + dayZero);
    out.ys.push_back(point.y);
    // Texts are kept sparsely, each with the index of its point, so the many points without one
    // take no entry.
    if (!point.text.isEmpty()) out.texts.emplace_back(i, point.text.toStdString());
  }
  return out;
}

CsvPoints CsvPointsInView(const TemperatureChart& chart, ChartLine line) {
  // Counted first, so that the copy of a long view takes its memory once.
  std::size_t count = 0;
  chart.ForEachPointInView([&count](DateTime, double, const QString&) { ++count; }, line);
  CsvPoints out;
  out.xs.reserve(count);
  out.ys.reserve(count);
  // One offset serves the whole line; added to the drawn x, it gives the moment the reading was
  // taken.
  const DateTime offset = chart.DateOffset(line);
  chart.ForEachPointInView(
      [&out, offset](DateTime x, double y, const QString& text) {
        // The size before x is appended is this point's own index, so the text must be stored
        // first.
        if (!text.isEmpty()) out.texts.emplace_back(out.xs.size(), text.toStdString());
        out.xs.push_back(x + offset);
        out.ys.push_back(y);
      },
      line);
  return out;
}

QByteArray PointsAsCsv(const std::vector<ChartPoint>& points) {
  const CsvPoints csvPoints = CsvPointsOf(points);
  std::string csv(CsvHeaderOf(csvPoints));
  CsvLineMaker().Append(csvPoints, 0, csvPoints.Size(), csv);
  return QByteArray(csv.data(), static_cast<qsizetype>(csv.size()));
}

// Starts the job, then waits in a loop that handles window events until the job reports that it
// has finished. The points are moved into the job, so no second copy of a long view is made here.
void ExportPointsAsCsv(QWidget* parent, const QString& name, CsvPoints points, int showDelayMs) {
  CsvExportJob job(QFile::encodeName(name).toStdString(), std::move(points));
  TReplayProgress progress(parent, QStringLiteral("Export points in view as CSV"),
                           QStringLiteral("Writing %1...").arg(QFileInfo(name).fileName()),
                           showDelayMs);
  // Declared after the job, so it is destroyed first and never watches a descriptor whose job is
  // gone.
  QSocketNotifier news(job.WakeFd(), QSocketNotifier::Read);
  QObject::connect(&news, &QSocketNotifier::activated, [&job] { job.Drain(); });
  // The state is fetched anew after each wait, and one copy serves the whole pass, so its flags
  // and counts belong together.
  for (CsvExportJob::State state = job.Now();; state = job.Now()) {
    if (state.finished) {
      // A cancelled export ends quietly; any other failure is thrown to the caller.
      if (!state.cancelled) ThrowIfExportFailed(state.failure, "export the points to", name);
      return;
    }
    // Cancelling does not leave the loop: it goes on until the job reports finished, so the job is
    // not destroyed here while still at work.
    if (!progress.StepAndWait(state.written, state.total)) job.Cancel();
  }
}

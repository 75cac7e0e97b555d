// The chart taken out of the program: as a picture (PNG, SVG or PDF, drawn as it is shown),
// on the clipboard, and its points in view as CSV that spreadsheets and pandas read without
// options. Every file is written whole or not at all (chart/ExportFile.h): a failure leaves an
// earlier file as it was and throws std::runtime_error saying what failed and what to do.
#pragma once

#include <QString>
#include <vector>

#include "chart/ChartKeys.h"
#include "chart/CsvText.h"
#include "chart/ReplayProgress.h"

class QCustomPlot;
class TemperatureChart;
class QWidget;

// The picture's kind by the name's extension, or by the dialog's filter when the name has
// none ("PNG image (*.png)"): "png", "svg" or "pdf"; empty when neither says.
QString ChartFileKind(const QString& name, const QString& filter);

// Writes the plot at its size on screen to `name` as `kind`.
void SaveChartPicture(QCustomPlot& plot, const QString& name, const QString& kind);

// Puts the plot on the clipboard as an image.
void CopyChartPicture(QCustomPlot& plot);

// The points as the CSV export takes them, their times moved on by `dayZero` (a replayed
// log's points count their days from it). Made on the window's thread: the texts are Qt's.
CsvPoints CsvPointsOf(const std::vector<ChartPoint>& points, DateTime dayZero = 0.0);

// The points of `line` the chart's view shows, as the CSV export takes them, with the moments
// they were taken (a compared log's own, not where they are drawn).
CsvPoints CsvPointsInView(const TemperatureChart& chart, ChartLine line = ChartLine::Shown);

// The points as CSV (chart/CsvText.h says how each line is written).
QByteArray PointsAsCsv(const std::vector<ChartPoint>& points);

// Writes `points` to `name` as CSV on a thread of its own while the window's events go on
// being handled. Once that takes longer than `showDelayMs`, a progress dialog shows, whose
// Cancel gives the export up: nothing is left, and an earlier file keeps its bytes.
void ExportPointsAsCsv(QWidget* parent, const QString& name, CsvPoints points,
                       int showDelayMs = TReplayProgress::kShowDelayMs);

// The chart taken out of the program: as a picture (PNG, SVG or PDF, drawn as it is shown),
// on the clipboard, and its points in view as CSV that spreadsheets and pandas read without
// options. Every file is written whole or not at all (ui/ExportFile.h): a failure leaves an
// earlier file as it was and throws std::runtime_error saying what failed and what to do.
#pragma once

#include <QString>
#include <vector>

#include "ui/TemperatureChart.h"

class QCustomPlot;

// The picture's kind by the name's extension, or by the dialog's filter when the name has
// none ("PNG image (*.png)"): "png", "svg" or "pdf"; empty when neither says.
QString ChartFileKind(const QString& name, const QString& filter);

// Writes the plot at its size on screen to `name` as `kind`.
void SaveChartPicture(QCustomPlot& plot, const QString& name, const QString& kind);

// Puts the plot on the clipboard as an image.
void CopyChartPicture(QCustomPlot& plot);

// The points as CSV: the header line "time,temperature", then one line per point: the local
// date-time in ISO 8601 with its UTC offset, to the second, and the temperature with a decimal
// point whatever the locale; a point that is no temperature has its reading's text, quoted
// when it needs to be. Lines end in CR LF.
QByteArray PointsAsCsv(const std::vector<ChartPoint>& points);

// The local date-time of `value` in ISO 8601 with its offset: 2026-12-11T14:05:09+01:00.
QString IsoLocalTime(DateTime value);

// Writes `bytes` to `name` whole or not at all; `action` says what it does, for the message
// of a failure ("export the points to").
void WriteWholeFile(const QString& name, const QByteArray& bytes, const char* action);

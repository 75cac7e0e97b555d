// The chart drawn onto a printer's page: landscape or not as the printer is set, filling the
// page. A printout into a PDF file is written whole or not at all, as an export is.
#pragma once

#include <QStringList>

class QCustomPlot;
class QPrinter;

// Draws the plot stretched over the printable area, above the lines of `footer` (chart/
// PrintFooter.h) in small print; throws std::runtime_error when the printer cannot be used.
void PrintChart(QCustomPlot& plot, QPrinter& printer, const QStringList& footer = {});

// Prints into the PDF file the printer is set to write (its output file name), through memory,
// so that a failure leaves an earlier file as it was; throws std::runtime_error saying what
// failed.
void PrintChartIntoFile(QCustomPlot& plot, QPrinter& printer, const QStringList& footer = {});

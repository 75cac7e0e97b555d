// The chart is drawn as on paper, dark on white, whatever the desktop's palette: a printout
// and an exported picture look as it does on screen, and the user's line colour and the red
// and blue thresholds keep the white they were chosen against.
#pragma once

#include <QPalette>

class QCustomPlot;

// A light palette with black text, for the chart widget and what it holds (the read-out's
// rings and labels, the hint).
QPalette ChartPaperPalette();

// Gives the plot that palette and a white background. The palette is the plot's own, so a
// dark palette set on the application later leaves it as it is.
void PutChartOnPaper(QCustomPlot& plot);

// Layers of the chart that belong to the screen: the hover read-out and the hint say where the
// mouse is and what to do next, which means nothing in a picture or on paper. Every way out of
// the program (picture, clipboard, print) draws the chart inside a ScreenOnlyHidden.
#pragma once

#include <vector>

class QCPLayer;
class QCustomPlot;

// Marks `layer` as shown on the screen only, or as drawn everywhere.
void SetScreenOnly(QCPLayer* layer, bool screenOnly);

// Hides the plot's screen-only layers for its lifetime, so what is drawn meanwhile is the
// data and the view alone. The screen keeps its buffers: nothing is replotted.
class ScreenOnlyHidden {
 public:
  explicit ScreenOnlyHidden(QCustomPlot& plot);
  ~ScreenOnlyHidden();
  ScreenOnlyHidden(const ScreenOnlyHidden&) = delete;
  ScreenOnlyHidden& operator=(const ScreenOnlyHidden&) = delete;

 private:
  std::vector<QCPLayer*> hidden_;
};

// Layers of the chart that belong to the screen: the hover read-out and the hint say where the
// mouse is and what to do next, which means nothing in a picture or on paper. Every way out of
// the program (picture, clipboard, print) draws the chart inside a ScreenOnlyHidden. A few
// layers are the other way round: what the screen shows on hover (a note's text) must stand
// on paper, where nothing can be hovered.
#pragma once

#include <vector>

class QCPLayer;
class QCustomPlot;

// Marks `layer` as shown on the screen only, or as drawn everywhere.
void SetScreenOnly(QCPLayer* layer, bool screenOnly);
// Marks `layer` as drawn only into pictures and prints; it is hidden on the screen from now on.
void SetOutputOnly(QCPLayer* layer);

// Hides the plot's screen-only layers for its lifetime, and shows its output-only ones, so what
// is drawn meanwhile is the data, the view and what stands on paper. The screen keeps its
// buffers: nothing is replotted.
class ScreenOnlyHidden {
 public:
  explicit ScreenOnlyHidden(QCustomPlot& plot);
  ~ScreenOnlyHidden();
  ScreenOnlyHidden(const ScreenOnlyHidden&) = delete;
  ScreenOnlyHidden& operator=(const ScreenOnlyHidden&) = delete;

 private:
  std::vector<QCPLayer*> hidden_;
  std::vector<QCPLayer*> shown_;
};

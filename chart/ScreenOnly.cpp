// Screen-only layers, hidden while the chart is drawn for output.
#include "chart/ScreenOnly.h"

#include <qcustomplot.h>

namespace {

constexpr const char* kScreenOnly = "temploggerScreenOnly";
constexpr const char* kOutputOnly = "temploggerOutputOnly";

}  // namespace

void SetScreenOnly(QCPLayer* layer, bool screenOnly) {
  layer->setProperty(kScreenOnly, screenOnly);
}

void SetOutputOnly(QCPLayer* layer) {
  layer->setProperty(kOutputOnly, true);
  layer->setVisible(false);
}

ScreenOnlyHidden::ScreenOnlyHidden(QCustomPlot& plot) {
  for (int i = 0; i < plot.layerCount(); ++i) {
    QCPLayer* layer = plot.layer(i);
    // A layer never marked has no such property, and the empty QVariant reads as false. Layers
    // already hidden are not noted, so the destructor does not show what was hidden before.
    if (layer->visible() && layer->property(kScreenOnly).toBool()) {
      layer->setVisible(false);
      hidden_.push_back(layer);
    } else if (!layer->visible() && layer->property(kOutputOnly).toBool()) {
      layer->setVisible(true);
      shown_.push_back(layer);
    }
  }
}

ScreenOnlyHidden::~ScreenOnlyHidden() {
  // Only pointers are kept, so the plot and these layers must outlive this object.
  for (QCPLayer* layer : hidden_) layer->setVisible(true);
  for (QCPLayer* layer : shown_) layer->setVisible(false);
}

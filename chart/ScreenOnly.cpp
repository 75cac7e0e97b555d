// Screen-only layers, hidden while the chart is drawn for output.
#include "chart/ScreenOnly.h"

#include <qcustomplot.h>

namespace {

constexpr const char* kScreenOnly = "temploggerScreenOnly";

}  // namespace

void SetScreenOnly(QCPLayer* layer, bool screenOnly) {
  layer->setProperty(kScreenOnly, screenOnly);
}

ScreenOnlyHidden::ScreenOnlyHidden(QCustomPlot& plot) : plot_(plot) {
  for (int i = 0; i < plot_.layerCount() && i < 32; ++i) {
    QCPLayer* layer = plot_.layer(i);
    if (layer->visible() && layer->property(kScreenOnly).toBool()) {
      layer->setVisible(false);
      hidden_ |= 1u << i;
    }
  }
}

ScreenOnlyHidden::~ScreenOnlyHidden() {
  for (int i = 0; i < plot_.layerCount() && i < 32; ++i) {
    if (hidden_ & (1u << i)) plot_.layer(i)->setVisible(true);
  }
}

// The chart's light look.
#include "chart/ChartPaper.h"

#include <qcustomplot.h>

// Builds a light palette from a table of roles and gives it to the plot together with a white
// background. setColor without a colour group sets active, inactive and disabled alike, so a
// window losing the focus does not change the chart's colours. Roles not in the table keep what a
// default QPalette holds.
QPalette ChartPaperPalette() {
  QPalette palette;
  const struct {
    QPalette::ColorRole role;
    QColor colour;
  } roles[] = {
      {QPalette::Window, QColor(0xF0, 0xF0, 0xF0)},
      {QPalette::WindowText, Qt::black},
      {QPalette::Base, Qt::white},
      {QPalette::AlternateBase, QColor(0xF5, 0xF5, 0xF5)},
      {QPalette::Text, Qt::black},
      {QPalette::Button, QColor(0xF0, 0xF0, 0xF0)},
      {QPalette::ButtonText, Qt::black},
      {QPalette::BrightText, Qt::white},
      {QPalette::Light, Qt::white},
      {QPalette::Midlight, QColor(0xE3, 0xE3, 0xE3)},
      {QPalette::Mid, QColor(0xA0, 0xA0, 0xA0)},
      {QPalette::Dark, QColor(0x80, 0x80, 0x80)},
      {QPalette::Shadow, QColor(0x69, 0x69, 0x69)},
      {QPalette::Highlight, QColor(0x30, 0x8C, 0xC6)},
      {QPalette::HighlightedText, Qt::white},
      {QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xDC)},
      {QPalette::ToolTipText, Qt::black},
      {QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80)},
      {QPalette::Link, QColor(0x00, 0x00, 0xFF)},
      {QPalette::LinkVisited, QColor(0xFF, 0x00, 0xFF)},
  };
  for (const auto& r : roles) palette.setColor(r.role, r.colour);
  // Must come after the loop above, which sets the disabled group too and would turn these greys
  // black again.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, QColor(0x78, 0x78, 0x78));
  }
  return palette;
}

void PutChartOnPaper(QCustomPlot& plot) {
  plot.setPalette(ChartPaperPalette());
  // The plot fills its background with a brush of its own, which the palette does not reach.
  plot.setBackground(QBrush(Qt::white));
}

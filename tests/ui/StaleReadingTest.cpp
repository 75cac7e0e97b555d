// The dimmed text of a stale reading, on each background the display can have.
#include <gtest/gtest.h>

#include "ui/StaleReading.h"

namespace {

TEST(StaleReading, TextIsDimmedHalfwayToTheBackground) {
  const QColor black(0, 0, 0), white(255, 255, 255), silver(0xC0, 0xC0, 0xC0);
  const QColor red(255, 0, 0), blue(0, 0, 255);
  const struct {
    QColor text;
    QColor background;
    QColor dimmed;
  } cases[] = {
      {black, silver, QColor(0x60, 0x60, 0x60)},
      {white, red, QColor(255, 127, 127)},
      {white, blue, QColor(127, 127, 255)},
      {QColor(10, 20, 30), QColor(30, 60, 91), QColor(20, 40, 60)},
      {white, white, white},
  };
  for (const auto& c : cases) {
    const QColor dimmed = DimmedText(c.text, c.background);
    EXPECT_EQ(dimmed, c.dimmed) << c.text.name().toStdString() << " on "
                                << c.background.name().toStdString();
    if (c.text != c.background) {
      EXPECT_NE(dimmed, c.text) << "plainly not live";
      EXPECT_NE(dimmed, c.background) << "still legible";
    }
  }
}

}  // namespace

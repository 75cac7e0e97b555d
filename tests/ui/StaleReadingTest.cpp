// The dimmed text of a stale reading, on each background the display can have.
#include <gtest/gtest.h>

#include "ui/DisplayColours.h"
#include "ui/StaleReading.h"

namespace {

TEST(StaleReading, TextIsDimmedHalfwayWhereThatStillReads) {
  const QColor black(0, 0, 0), silver(0xC0, 0xC0, 0xC0);
  EXPECT_EQ(DimmedText(black, silver), QColor(0x60, 0x60, 0x60));
  EXPECT_EQ(DimmedText(QColor(0xFF, 0xFF, 0xFF), QColor(0, 0, 0)), QColor(0x80, 0x80, 0x80));
}

// Halfway from white to the alarm's red or blue, the digits could hardly be read: they are
// dimmed only as far as keeps them legible.
TEST(StaleReading, DimmingStopsWhereTheTextWouldNoLongerRead) {
  const QColor white(255, 255, 255);
  const struct {
    QColor text;
    QColor background;
  } cases[] = {
      {white, QColor(255, 0, 0)},           {white, QColor(0xB0, 0, 0)},
      {white, QColor(0, 0, 255)},           {QColor(0, 0, 0), QColor(0xC0, 0xC0, 0xC0)},
      {QColor(0, 0, 0), QColor(255, 0, 0)},
  };
  for (const auto& c : cases) {
    const QColor dimmed = DimmedText(c.text, c.background);
    const std::string name =
        c.text.name().toStdString() + " on " + c.background.name().toStdString();
    EXPECT_GE(ContrastRatio(dimmed, c.background), kStaleContrast) << name;
    EXPECT_LT(ContrastRatio(dimmed, c.background), ContrastRatio(c.text, c.background))
        << name << ": plainly not live";
  }
}

// Text that already reads poorly is left as it is rather than made worse.
TEST(StaleReading, TextWithoutContrastToSpareIsKept) {
  const QColor text(10, 20, 30), background(30, 60, 91), white(255, 255, 255);
  EXPECT_EQ(DimmedText(text, background), text);
  EXPECT_EQ(DimmedText(white, white), white);
}

}  // namespace

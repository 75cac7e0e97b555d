// What the scan's progress box shows for each attempt, without the box.
#include <gtest/gtest.h>

#include "ui/ScanProgressStep.h"

namespace {

// Runs a table of scan attempts through ScanProgressStepOf and compares the label, value and
// maximum it returns with the expected ones. Attempts whose port number is zero or above the port
// count must give no step at all.
TEST(ScanProgressStep, LabelAndBarForEachAttempt) {
  EXPECT_EQ(ScanProgressStartLabel(), QStringLiteral("Looking for the meter..."));
  const struct {
    ScanAttempt attempt;
    const char* label;  // null: the box stays as it was
    // Counts on across both passes: attempt 257 is port 1 of 3 in the second pass, so 3 + 1 = 4.
    int value;
    // Twice the port count, since one bar covers both passes: 3 ports give 6.
    int maximum;
  } cases[] = {
      {{1, 1, 1, 3, "/dev/ttyS0"}, "/dev/ttyS0, port 1 of 3, first pass", 1, 6},
      {{3, 1, 3, 3, "/dev/ttyUSB0"}, "/dev/ttyUSB0, port 3 of 3, first pass", 3, 6},
      {{4, 1, 4, 3, "port 4"}, nullptr, 0, 0},  // past the list
      {{255, 1, 255, 3, "port 255"}, nullptr, 0, 0},
      {{256, 2, 0, 3, "port 0"}, nullptr, 0, 0},  // fails at once
      {{257, 2, 1, 3, "/dev/ttyS0"}, "/dev/ttyS0, port 1 of 3, second pass", 4, 6},
      {{259, 2, 3, 3, "/dev/ttyUSB0"}, "/dev/ttyUSB0, port 3 of 3, second pass", 6, 6},
      {{1, 1, 1, 0, "port 1"}, nullptr, 0, 0},  // no ports at all
      {{1, 1, 1, 1, "/dev/ttyACM0"}, "/dev/ttyACM0, port 1 of 1, first pass", 1, 2},
      {{257, 2, 1, 1, "/dev/ttyACM0"}, "/dev/ttyACM0, port 1 of 1, second pass", 2, 2},
      {{255, 1, 255, 255, "/dev/ttyS254"}, "/dev/ttyS254, port 255 of 255, first pass", 255, 510},
      {{511, 2, 255, 255, "/dev/ttyS254"}, "/dev/ttyS254, port 255 of 255, second pass", 510, 510},
      // A path's own characters are shown as they are.
      {{2, 1, 2, 2, "/dev/serial/by-id/usb-Ünï_Adapter-if00"},
       "/dev/serial/by-id/usb-Ünï_Adapter-if00, port 2 of 2, first pass",
       2,
       4},
      {{1, 1, 1, 2, "/tmp/meter%2%1"}, "/tmp/meter%2%1, port 1 of 2, first pass", 1, 4},
  };
  for (const auto& c : cases) {
    const std::optional<ScanProgressStep> step = ScanProgressStepOf(c.attempt);
    // The zeros in these rows are only fillers and are never compared.
    if (c.label == nullptr) {
      EXPECT_FALSE(step.has_value()) << c.attempt.attempt << " " << c.attempt.portName;
      continue;
    }
    // Must be an ASSERT, because the lines below dereference the step.
    ASSERT_TRUE(step.has_value()) << c.attempt.attempt << " " << c.attempt.portName;
    // The table holds only the label's second line. fromUtf8 keeps the non-ASCII letters of the
    // by-id path intact.
    EXPECT_EQ(step->label,
              QStringLiteral("Looking for the meter...\n") + QString::fromUtf8(c.label))
        << c.attempt.attempt;
    EXPECT_EQ(step->value, c.value) << c.attempt.attempt;
    EXPECT_EQ(step->maximum, c.maximum) << c.attempt.attempt;
  }
}

}  // namespace

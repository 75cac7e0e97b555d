// Proposed export names: the log's stem and folder, the view's span within a day and across
// days, and a chart with no log.
#include <gtest/gtest.h>

#include <QDir>

#include "chart/ExportName.h"
#include "tests/support/LocalDate.h"

namespace {

// Compares whole proposed paths, folder included, with what ExportName gives for fixed local
// times. One test names a log and takes spans within a day and over midnight; the other names
// none.
TEST(ExportName, SaysTheLogAndTheSpan) {
  // Seconds are dropped, not rounded: an end at 16:00:59 gives 1600. The end's date is written
  // only when its day differs from the start's. Only the last extension goes, so run.2026.txt
  // keeps run.2026.
  const struct {
    const char* log;
    DateTime from, to;
    const char* suffix;
    const char* name;
  } cases[] = {
      {"/data/lab/qez1.txt", LocalDateTime(2026, 12, 13, 14, 0, 0),
       LocalDateTime(2026, 12, 13, 16, 0, 59), "csv", "/data/lab/qez1_2026-12-13_1400-1600.csv"},
      {"/data/lab/qez1.txt", LocalDateTime(2026, 12, 13, 22, 5, 0),
       LocalDateTime(2026, 12, 14, 6, 0, 0), "png",
       "/data/lab/qez1_2026-12-13_2205-2026-12-14_0600.png"},
      {"/data/run.2026.txt", LocalDateTime(2026, 1, 2, 3, 4, 0), LocalDateTime(2026, 1, 2, 3, 5, 0),
       "svg", "/data/run.2026_2026-01-02_0304-0305.svg"},
      {"/data/lab/week", LocalDateTime(2025, 12, 31, 23, 0, 0), LocalDateTime(2026, 1, 1, 1, 0, 0),
       "pdf", "/data/lab/week_2025-12-31_2300-2026-01-01_0100.pdf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExportName(QString::fromUtf8(c.log), c.from, c.to, QString::fromUtf8(c.suffix)),
              QString::fromUtf8(c.name))
        << c.name;
  }
}

TEST(ExportName, WithoutALogNamesTheTemperatureInTheCurrentFolder) {
  // The expected path is built from the folder the test runs in, as that is not fixed.
  EXPECT_EQ(ExportName(QString(), LocalDateTime(2026, 12, 13, 14, 0, 0),
                       LocalDateTime(2026, 12, 13, 14, 30, 0), QStringLiteral("csv")),
            QDir::current().filePath(QStringLiteral("temperature_2026-12-13_1400-1430.csv")));
}

}  // namespace

// The read-out's texts: a point's date, time and value, and the difference between two.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "chart/ReadoutText.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// 2026-12-11 and a fraction of a day.
constexpr DateTime kDay = 46367.0;
// Times here count in days, so a second is this fraction of one: 3661 of them make 1 h 1 min 1 s.
constexpr double kSecond = 1.0 / 86400;

class ReadoutText : public testing::Test {
 protected:
  // The expected dates, such as 12/11/26, are in the C locale's form, so the locale is set before
  // each test.
  void SetUp() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(ReadoutText, APointSaysItsDateTimeAndValue) {
  const struct {
    ChartPoint point;
    // Added to the point's time; 0 where that is already a full date.
    DateTime dayZero;
    // A value rounding to zero loses its minus sign. For NaN the point's own text appears
    // unchanged, leading space included.
    const char* text;
  } cases[] = {
      {{kDay + 0.5, 21.5, {}}, 0.0, "12/11/26 12:00:00\n21.5"},
      {{kDay + 0.5, -3.25, {}}, 0.0, "12/11/26 12:00:00\n-3.25"},
      {{kDay, 20.0, {}}, 0.0, "12/11/26 00:00:00\n20"},
      {{kDay, -0.001, {}}, 0.0, "12/11/26 00:00:00\n0"},
      // A replayed log's points count days from its first.
      {{1.0 + 3661 * kSecond, 19.9, {}}, kDay, "12/12/26 01:01:01\n19.9"},
      {{kDay, kNaN, QStringLiteral(" ERR")}, 0.0, "12/11/26 00:00:00\n ERR"},
      {{kDay, kNaN, {}}, 0.0, "12/11/26 00:00:00\nno temperature"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PointReadout(c.point, c.dayZero), QString::fromUtf8(c.text)) << c.text;
  }
}

TEST_F(ReadoutText, TwoPointsSayTheTimeAndValueBetweenThem) {
  const struct {
    // Differences are `to` minus `from`: from 90 s back to 0 gives one minus for the whole time,
    // "-1 min 30 s".
    ChartPoint from, to;
    const char* text;
  } cases[] = {
      {{kDay, 20.0, {}}, {kDay + 3723 * kSecond, 21.25, {}}, "Δt 1 h 2 min 3 s   Δ +1.25"},
      {{kDay + 90 * kSecond, 20.0, {}}, {kDay, 18.5, {}}, "Δt -1 min 30 s   Δ -1.5"},
      {{kDay, 20.0, {}}, {kDay + 26 * 3600 * kSecond, 20.0, {}}, "Δt 1 d 2 h   Δ 0"},
      {{kDay, 20.0, {}}, {kDay + kSecond, kNaN, {}}, "Δt 1 s   Δ no temperature"},
  };
  for (const auto& c : cases) {
    // Δ is not ASCII, hence the UTF-8 decoding.
    EXPECT_EQ(DeltaReadout(c.from, c.to), QString::fromUtf8(c.text)) << c.text;
  }
}

}  // namespace

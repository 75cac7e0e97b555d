// The pause at the end of a cycle from the interval fields: good texts, texts that are no
// integers or too large, and typing into one field at a time.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "base/IntegerText.h"
#include "core/LoggerState.h"
#include "core/Pause.h"

namespace {

struct Parts {
  int32_t minutePart;
  int32_t secondPart;
  int32_t pause;
  bool operator==(const Parts&) const = default;
};

void PrintTo(const Parts& p, std::ostream* os) {
  *os << "{minutes " << p.minutePart << " ms, seconds " << p.secondPart << " ms, pause " << p.pause
      << " ms}";
}

Parts Stored() { return {LoggerState.MinutePartMs, LoggerState.SecondPartMs, LoggerState.PauseMs}; }

class PauseTest : public testing::Test {
 protected:
  void SetUp() override { ResetLoggerState(); }
  void TearDown() override { ResetLoggerState(); }
};

struct PauseCase {
  const char* minutes;
  const char* seconds;
  Parts expected;
};

void PrintTo(const PauseCase& c, std::ostream* os) {
  *os << '"' << c.minutes << "\" / \"" << c.seconds << '"';
}

class PauseFromFields : public PauseTest, public testing::WithParamInterface<PauseCase> {};

TEST_P(PauseFromFields, SetsBothPartsAndThePause) {
  const PauseCase& c = GetParam();
  // Something else is stored first, so every value must really be written.
  LoggerState.MinutePartMs = 7;
  LoggerState.SecondPartMs = 7;
  LoggerState.PauseMs = 7;
  ComputePause(c.minutes, c.seconds);
  EXPECT_EQ(Stored(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, PauseFromFields,
    testing::Values(PauseCase{"0", "0", {0, 0, 0}},
                    // The exchange takes two seconds: an interval of exactly two has no pause.
                    PauseCase{"0", "2", {0, 2000, 0}}, PauseCase{"0", "3", {0, 3000, 1000}},
                    PauseCase{"1", "0", {60000, 0, 58000}}, PauseCase{"", "", {0, 0, 0}},
                    PauseCase{"2", "30", {120000, 30000, 148000}},
                    // Negative values count with their sign.
                    PauseCase{"-1", "0", {-60000, 0, 0}},
                    PauseCase{"-1", "100", {-60000, 100000, 38000}},
                    // Leading blanks and a plus sign are part of an integer's text.
                    PauseCase{" 1", "+5", {60000, 5000, 63000}},
                    // The largest interval whose pause still fits.
                    PauseCase{"35791", "0", {2147460000, 0, 2147458000}}));

struct BadCase {
  const char* minutes;
  const char* seconds;
  const char* message;  // the whole message, or nullptr where only the type matters
};

void PrintTo(const BadCase& c, std::ostream* os) {
  *os << '"' << c.minutes << "\" / \"" << c.seconds << '"';
}

class PauseRejectsBadText : public PauseTest, public testing::WithParamInterface<BadCase> {};

TEST_P(PauseRejectsBadText, ThrowsAndChangesNothing) {
  const BadCase& c = GetParam();
  ComputePause("1", "30");
  const Parts before = Stored();
  ASSERT_EQ(before, (Parts{60000, 30000, 88000}));
  try {
    ComputePause(c.minutes, c.seconds);
    ADD_FAILURE() << "no ConversionError";
  } catch (const ConversionError& error) {
    if (c.message != nullptr) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  EXPECT_EQ(Stored(), before);
}

INSTANTIATE_TEST_SUITE_P(Texts, PauseRejectsBadText,
                         testing::Values(BadCase{"-", "0", "'-' is not a valid integer value"},
                                         BadCase{"abc", "0", "'abc' is not a valid integer value"},
                                         BadCase{"0", "1.5", "'1.5' is not a valid integer value"},
                                         BadCase{" ", "0", "' ' is not a valid integer value"},
                                         BadCase{"1", "5 ", "'5 ' is not a valid integer value"},
                                         // Milliseconds beyond 32 bits, in either field, either
                                         // sign, or only once both are added up.
                                         BadCase{"40000", "0", nullptr},
                                         BadCase{"0", "3000000", nullptr},
                                         BadCase{"-40000", "0", nullptr},
                                         BadCase{"35791", "1000", nullptr}));

// A NUL, as a damaged settings file can hold, must not cut the message short.
TEST_F(PauseTest, NulInABadTextKeepsTheWholeMessage) {
  try {
    ComputePause(std::string_view("1\0002", 3), "0");
    ADD_FAILURE() << "no ConversionError";
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "'1?2' is not a valid integer value");
  }
  EXPECT_EQ(NotAnIntegerMessage(std::string_view("\0", 1)), "'?' is not a valid integer value");
}

// Typing into one field recomputes its own part and the pause from what is stored for the
// other field.
TEST_F(PauseTest, OneFieldAtATime) {
  ComputeMinutePart("1");
  EXPECT_EQ(Stored(), (Parts{60000, 0, 58000}));
  ComputeMinutePart("");
  EXPECT_EQ(Stored(), (Parts{0, 0, 0}));

  ComputeSecondPart("3");
  EXPECT_EQ(Stored(), (Parts{0, 3000, 1000}));
  ComputeSecondPart("2");
  EXPECT_EQ(Stored(), (Parts{0, 2000, 0}));

  ComputeMinutePart("2");
  const Parts before = Stored();
  EXPECT_EQ(before, (Parts{120000, 2000, 120000}));
  const std::pair<const char*, const char*> badTexts[] = {
      {"x", "x"}, {"1.5", "1.5"}, {"-", "-"}, {"40000", "3000000"}};
  for (const auto& [minutes, seconds] : badTexts) {
    EXPECT_THROW(ComputeMinutePart(minutes), ConversionError) << minutes;
    EXPECT_THROW(ComputeSecondPart(seconds), ConversionError) << seconds;
    EXPECT_EQ(Stored(), before) << minutes;
  }
  // A part that fits alone but not together with the stored other part, in either field.
  ComputeMinutePart("35791");
  EXPECT_THROW(ComputeSecondPart("1000"), ConversionError);
  EXPECT_EQ(Stored(), (Parts{2147460000, 2000, 2147460000}));
  ComputeMinutePart("0");
  ComputeSecondPart("1000");
  EXPECT_EQ(Stored(), (Parts{0, 1000000, 998000}));
  EXPECT_THROW(ComputeMinutePart("35791"), ConversionError);
  EXPECT_EQ(Stored(), (Parts{0, 1000000, 998000}));
}

}  // namespace

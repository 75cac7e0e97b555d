// The reply rules of the three meter models: acceptance, classification, normalisation to
// the Reading shape and conversion to a number.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/LoggerState.h"
#include "core/MeterReply.h"

namespace {

// One reply and what each stage makes of it. For a rejected reply only the first two fields are
// read.
struct ReplyCase {
  const char* reply;
  bool accepted;
  const char* model;    // for accepted replies
  const char* reading;  // after the model's fix-up
  double value;
};

// Going through std::string prints the text itself with the carriage return escaped, not a pointer
// or a raw control character.
void PrintTo(const ReplyCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.reply));
}

class ReplyRules : public testing::TestWithParam<ReplyCase> {
 protected:
  // Clears the fix-up flags and the buffer, so a longer reply from an earlier case cannot show
  // behind a shorter one.
  void SetUp() override { ResetLoggerState(); }
};

TEST_P(ReplyRules, AcceptClassifyNormaliseConvert) {
  const ReplyCase& c = GetParam();
  const std::string_view text(c.reply);
  ASSERT_EQ(AcceptReply(text), c.accepted);
  // A rejected reply is never classified or put in the buffer, so the later stages have nothing to
  // check.
  if (!c.accepted) return;

  const MeterModel& model = ClassifyReply(text);
  EXPECT_STREQ(model.Name, c.model);

  // NormaliseReply takes no arguments: it finds the model's two flags and the reply in
  // LoggerState, so all three must be set before it is called.
  LoggerState.AddDecimalPoint = model.AddDecimalPoint;
  LoggerState.DropFirstChar = model.DropFirstChar;
  // Copies no terminating NUL; the end of the text comes from what the reset left in the buffer.
  std::memcpy(LoggerState.ReplyBuffer, c.reply, std::strlen(c.reply));
  NormaliseReply();
  // For "A+0023.4\r" the first character is dropped, for "+00234\r" a point is put before the last
  // digit; both end as "+0023.4", without the carriage return.
  const std::string reading = ReadingOf(ReplyText(LoggerState.ReplyBuffer));
  EXPECT_EQ(reading, c.reading);
  const double value = ConvertReading(reading);
  // NaN is unequal even to itself, so a comparison could not pass for replies without a number.
  if (std::isnan(c.value)) {
    EXPECT_TRUE(std::isnan(value)) << value;
  } else {
    EXPECT_DOUBLE_EQ(value, c.value);
  }
}

// Columns count from 1: the point is the sixth character in "+0023.4" but the seventh in
// "A+0023.4", which keeps the first two models apart.
INSTANTIATE_TEST_SUITE_P(
    Models, ReplyRules,
    testing::Values(
        // Each model's own reply shape.
        ReplyCase{"+0023.4\r", true, "KAV-5xx", "+0023.4", 23.4},
        ReplyCase{"-0005.2\r", true, "KAV-5xx", "-0005.2", -5.2},
        ReplyCase{"A+0023.4\r", true, "P-330", "+0023.4", 23.4},
        ReplyCase{"A-0105.0\r", true, "P-330", "-0105.0", -105.0},
        ReplyCase{"+00234\r", true, "P-310", "+0023.4", 23.4},
        ReplyCase{"-00052\r", true, "P-310", "-0005.2", -5.2},
        // A sign alone is enough to be accepted, and then it is taken for the third model;
        // it holds no number, so no temperature.
        ReplyCase{"+", true, "P-310", "+", NAN}, ReplyCase{"-", true, "P-310", "-", NAN},
        // A point in column 6 wins over everything else.
        ReplyCase{"xxxxx.y", true, "KAV-5xx", "xxxxx.y", NAN},
        // Rejected: five characters without a sign, noise, nothing.
        ReplyCase{"12345", false, "", "", 0.0}, ReplyCase{"hello world", false, "", "", 0.0},
        ReplyCase{"", false, "", "", 0.0}, ReplyCase{" 1234567", false, "", "", 0.0}));

TEST(ReplyRules, ThirdModelFixUpOverwritesTheCarriageReturn) {
  // A plain TEST does not run the fixture's SetUp, so it has to reset the state itself.
  ResetLoggerState();
  LoggerState.AddDecimalPoint = true;
  // Seven bytes go in and seven come out: the point takes index 5, and the 4 moves from there to
  // index 6, where the carriage return was.
  std::memcpy(LoggerState.ReplyBuffer, "+00234\r", 7);
  NormaliseReply();
  EXPECT_EQ(ReplyText(LoggerState.ReplyBuffer), "+0023.4");
}

TEST(ReplyRules, ReplyTextStopsAtNulOrAfter65Bytes) {
  char buffer[kBufferSize];
  // With no NUL in the buffer, only the length limit can end the text.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(ReplyText(buffer).size(), 65u);
  buffer[3] = '\0';
  EXPECT_EQ(ReplyText(buffer), "xxx");
}

TEST(ReplyRules, ModelTableHoldsTheThreeNamesPaddedWithNul) {
  // Indexed by the model number below, so it needs an entry for each of the kMeterModelCount
  // models, in table order.
  const char* names[] = {"KAV-5xx", "P-330", "P-310"};
  for (int i = 0; i < kMeterModelCount; ++i) {
    EXPECT_STREQ(MeterModels[i].Name, names[i]);
    // Starts at the byte just after the name and checks the whole rest of the array, which
    // EXPECT_STREQ would not look at.
    for (std::size_t j = std::strlen(names[i]); j < sizeof MeterModels[i].Name; ++j) {
      ASSERT_EQ(MeterModels[i].Name[j], '\0');
    }
  }
  // No model sets both flags: the first needs no fix-up, the second only drops a character, the
  // third only adds the point.
  EXPECT_FALSE(MeterModels[0].AddDecimalPoint || MeterModels[0].DropFirstChar);
  EXPECT_TRUE(MeterModels[1].DropFirstChar && !MeterModels[1].AddDecimalPoint);
  EXPECT_TRUE(MeterModels[2].AddDecimalPoint && !MeterModels[2].DropFirstChar);
}

struct ConversionCase {
  const char* text;
  double value;
};

void PrintTo(const ConversionCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.text));
}

class Conversion : public testing::TestWithParam<ConversionCase> {};

// "1E+2x" is read up to the x and gives 100; in "2e-" the exponent has no digits, so only the 2
// counts.
TEST_P(Conversion, GivesTheValueOfTheLongestWellFormedBeginning) {
  const double value = ConvertReading(GetParam().text);
  if (std::isnan(GetParam().value)) {
    EXPECT_TRUE(std::isnan(value)) << GetParam().text << " gave " << value;
  } else {
    EXPECT_DOUBLE_EQ(value, GetParam().value) << GetParam().text;
  }
  // Infinity is a conversion result but no temperature, just like NaN, so finiteness decides here.
  EXPECT_EQ(IsTemperature(value), std::isfinite(GetParam().value)) << GetParam().text;
}

constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinite = std::numeric_limits<double>::infinity();

// Leading spaces are skipped but a tab is not, so "\t1" holds no number. Too small a value becomes
// 0, too large a one infinity with its sign.
INSTANTIATE_TEST_SUITE_P(
    Readings, Conversion,
    testing::Values(ConversionCase{"+0023.4", 23.4}, ConversionCase{"-0005.2", -5.2},
                    ConversionCase{"  12.5", 12.5}, ConversionCase{".5", 0.5},
                    ConversionCase{"-.25", -0.25}, ConversionCase{"7.", 7.0},
                    ConversionCase{"1e2", 100.0}, ConversionCase{"1E+2x", 100.0},
                    ConversionCase{"2e", 2.0}, ConversionCase{"2e-", 2.0},
                    ConversionCase{"+0023,4", 23.0}, ConversionCase{"12ab", 12.0},
                    ConversionCase{"1e-999", 0.0}, ConversionCase{"-0000.0", 0.0},
                    // No number in it, or none a double can hold: not a temperature.
                    ConversionCase{"", kNoNumber}, ConversionCase{"+", kNoNumber},
                    ConversionCase{".", kNoNumber}, ConversionCase{"ERR", kNoNumber},
                    ConversionCase{"abc", kNoNumber}, ConversionCase{"\t1", kNoNumber},
                    ConversionCase{"9e9999", kInfinite}, ConversionCase{"-9e9999", -kInfinite}));

// The decimal separator is "." whatever the user's locale says.
TEST(Conversion, IgnoresACommaDecimalLocale) {
  // Copied into a string, because a later setlocale call may overwrite the text the returned
  // pointer refers to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
      << "the de_DE.UTF-8 locale is missing: run tools/install-deps.sh";
  // Without a comma really in force, the conversions below would pass without proving anything.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_DOUBLE_EQ(ConvertReading("+0023.4"), 23.4);
  EXPECT_DOUBLE_EQ(ConvertReading("-0005.2"), -5.2);
  // Even where the comma is the locale's separator, reading stops at it and gives 23, not 23.4.
  EXPECT_DOUBLE_EQ(ConvertReading("+0023,4"), 23.0);
  // The locale belongs to the whole process, so later tests would otherwise run under the German
  // one.
  std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace

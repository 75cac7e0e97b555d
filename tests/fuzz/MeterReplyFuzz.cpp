// Fuzz target for the meter's replies: any bytes a read can leave in the reply buffer go
// through acceptance, classification, each model's fix-up, the Reading and its conversion,
// and are checked against the rules those steps promise.
#include <locale.h>

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/LoggerState.h"
#include "core/MeterReply.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

// Column n (from 1) of the text, NUL past its end.
char Col(std::string_view text, std::size_t n) { return n <= text.size() ? text[n - 1] : '\0'; }

bool Digit(char c) { return c >= '0' && c <= '9'; }

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// The whole process runs under a locale whose decimal separator is a comma, so a conversion
// that consulted the locale would read "12.5" as 12.
void UseCommaLocale() {
  static const bool done = [] {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
      if (std::setlocale(LC_ALL, name) != nullptr) return true;
    }
    std::fprintf(stderr, "no comma-decimal locale: run tools/install-deps.sh\n");
    std::abort();
  }();
  (void)done;
}

// The value the conversion's rules give, found independently: the longest well-formed
// beginning cut out here and read by strtod under the C locale. No number is NaN, and
// overflow infinite.
double ExpectedValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  for (; i < text.size() && Digit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && Digit(text[i]); ++i) ++digits;
  }
  if (digits == 0) return std::nan("");
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && Digit(text[j])) {
      while (j < text.size() && Digit(text[j])) ++j;
      i = j;
    }
  }
  const std::string number(text.substr(start, i - start));
  char* end = nullptr;
  double value = strtod_l(number.c_str(), &end, CLocale());
  FUZZ_CHECK(end == number.c_str() + number.size());
  return value;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ConvertReading against the rules, repeatable and blind to the locale.
void CheckConversion(std::string_view text) {
  const double value = ConvertReading(text);
  FUZZ_CHECK(IsTemperature(value) == std::isfinite(value));
  FUZZ_CHECK(SameBits(value, ConvertReading(text)));
  // The same text in a block of exactly its size: reading past its end is caught.
  const std::unique_ptr<char[]> copy(new char[text.size()]);
  std::memcpy(copy.get(), text.data(), text.size());
  FUZZ_CHECK(SameBits(value, ConvertReading(std::string_view(copy.get(), text.size()))));

  const locale_t previous = uselocale(CLocale());
  const double underC = ConvertReading(text);
  uselocale(previous);
  FUZZ_CHECK(SameBits(value, underC));

  // Underflow may come out as the subnormal or as zero: both are "as good as zero".
  const double expected = ExpectedValue(text);
  FUZZ_CHECK(value == expected || (std::isnan(expected) && std::isnan(value)) ||
             (std::fabs(expected) < DBL_MIN && value == 0.0));
}

// One model's fix-up over the reply, checked byte by byte, then its Reading and value.
void CheckModel(const char (&reply)[kBufferSize], const MeterModel& model, bool identified) {
  std::memcpy(LoggerState.ReplyBuffer, reply, kBufferSize);
  LoggerState.AddDecimalPoint = model.AddDecimalPoint;
  LoggerState.DropFirstChar = model.DropFirstChar;
  NormaliseReply();
  const char* b = LoggerState.ReplyBuffer;

  char expected[kBufferSize];
  std::memcpy(expected, reply, kBufferSize);
  if (model.AddDecimalPoint) {
    expected[6] = reply[5];
    expected[5] = '.';
  }
  if (model.DropFirstChar) {
    for (int i = 0; i <= 6; ++i) expected[i] = reply[i + 1];
  }
  FUZZ_CHECK(std::memcmp(b, expected, kBufferSize) == 0);

  const std::string_view text = ReplyText(b);
  const std::string reading = ReadingOf(text);
  FUZZ_CHECK(reading.size() <= 7);
  FUZZ_CHECK(reading.size() == std::min<std::size_t>(text.size(), 7));
  FUZZ_CHECK(text.substr(0, reading.size()) == reading);
  FUZZ_CHECK(reading.find('\0') == std::string::npos);
  // The model that sent a reply brings it into the common shape: the point in column 6.
  if (identified && reading.size() >= 6) FUZZ_CHECK(reading[5] == '.');

  CheckConversion(reading);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A read never puts more than the buffer's 65 bytes there.
  if (size > static_cast<size_t>(kBufferSize)) return -1;
  UseCommaLocale();
  ResetLoggerState();

  char reply[kBufferSize] = {};
  std::memcpy(reply, data, size);
  std::memcpy(LoggerState.ReplyBuffer, reply, kBufferSize);

  const std::string_view text = ReplyText(LoggerState.ReplyBuffer);
  FUZZ_CHECK(text.data() == LoggerState.ReplyBuffer);
  FUZZ_CHECK(text.size() == strnlen(reply, kBufferSize));

  const bool accepted = AcceptReply(text);
  FUZZ_CHECK(accepted == (Col(text, 6) == '.' || Col(text, 1) == '+' || Col(text, 1) == '-' ||
                          Col(text, 7) == '.'));
  const MeterModel* sender = nullptr;
  if (accepted) {
    sender = &ClassifyReply(text);
    const std::ptrdiff_t index = sender - MeterModels;
    FUZZ_CHECK(index >= 0 && index < kMeterModelCount);
    FUZZ_CHECK((index == 0) == (Col(text, 6) == '.'));
    FUZZ_CHECK((index == 1) == (Col(text, 6) != '.' && Col(text, 7) == '.'));
    // Only the sign made the third model's reply acceptable.
    if (index == 2) FUZZ_CHECK(Col(text, 1) == '+' || Col(text, 1) == '-');
  }
  // Classifying never touches the buffer.
  FUZZ_CHECK(std::memcmp(LoggerState.ReplyBuffer, reply, kBufferSize) == 0);

  // The measuring cycle fixes up whatever arrives with the model found at connect time, so
  // every model's fix-up runs over every reply.
  for (const MeterModel& model : MeterModels) {
    FUZZ_CHECK(!(model.AddDecimalPoint && model.DropFirstChar));
    CheckModel(reply, model, &model == sender);
  }

  // The conversion on its own, over the whole text and not just a Reading's seven bytes.
  CheckConversion(std::string_view(reply, strnlen(reply, kBufferSize)));
  return 0;
}

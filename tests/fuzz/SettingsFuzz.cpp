// Fuzz target for loading the settings file: any bytes as its contents, read through a
// memory-backed descriptor, must give the fields a plain reading of the lines gives; then the
// values go through the checks the window makes before it takes them (the thresholds, the
// window length, the interval and its pause), which may refuse them only with the documented
// message and must then change nothing.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "base/IntegerText.h"
#include "core/LoggerState.h"
#include "core/Pause.h"
#include "core/WindowLength.h"
#include "files/SettingsFile.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

constexpr std::size_t kMostSettingsBytes = 1024 * 1024;
constexpr std::size_t kTextLimit = 32;
constexpr std::size_t kTokenLimit = 64;
constexpr int64_t kExchangeMs = 2000;

int InputFd() {
  static const int fd = memfd_create("settings-input", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  return fd;
}

LoadedSettings Load(std::string_view bytes) {
  const int fd = InputFd();
  FUZZ_CHECK(ftruncate(fd, 0) == 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, done);
    FUZZ_CHECK(n > 0);
    done += static_cast<std::size_t>(n);
  }
  FUZZ_CHECK(lseek(fd, 0, SEEK_SET) == 0);
  // A memory file cannot fail to read, so nothing but the size may be refused here.
  return ReadSettingsFile(fd, kSettingsFileName);
}

// An integer the plain way: blanks, a sign, digits, and a value that fits 32 bits.
std::optional<int64_t> PlainInteger(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  const bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  if (i == text.size()) return std::nullopt;
  for (std::size_t j = i; j < text.size(); ++j) {
    if (text[j] < '0' || text[j] > '9') return std::nullopt;
  }
  while (i + 1 < text.size() && text[i] == '0') ++i;
  if (text.size() - i > 10) return std::nullopt;
  int64_t value = std::stoll(std::string(text.substr(i)));
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return value;
}

// The file read the plain way, one line after another, each numbered from 1.
class Lines {
 public:
  explicit Lines(std::string_view bytes) : rest_(bytes) {}

  // The next line, at most `limit` bytes of it, without the CR right before its LF.
  SettingsField<std::string> Next(std::size_t limit) {
    SettingsField<std::string> field;
    field.line = number_++;
    const std::size_t lf = rest_.find('\n');
    std::string_view line = rest_.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    field.text = std::string(line.substr(0, limit));
    rest_.remove_prefix(lf == std::string_view::npos ? rest_.size() : lf + 1);
    return field;
  }

  // The colour: the first run of bytes that are neither blanks nor control characters, past
  // any number of line ends; the rest of its line goes.
  SettingsField<std::optional<int32_t>> Colour() {
    auto separator = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; };
    std::size_t i = 0;
    for (; i < rest_.size() && separator(rest_[i]); ++i) {
      if (rest_[i] == '\n') ++number_;
    }
    std::size_t end = i;
    while (end < rest_.size() && !separator(rest_[end])) ++end;
    SettingsField<std::optional<int32_t>> field;
    field.line = number_;
    const std::string_view token = rest_.substr(i, end - i);
    field.text = std::string(token.substr(0, kTokenLimit));
    if (token.empty()) {
      field.value = 0;
    } else if (const std::optional<int64_t> value = PlainInteger(token);
               token.size() <= kTokenLimit && value) {
      field.value = static_cast<int32_t>(*value);
    }
    rest_.remove_prefix(end);
    Next(0);
    return field;
  }

 private:
  std::string_view rest_;
  int number_ = 1;
};

void CheckText(const SettingsField<std::string>& got, const SettingsField<std::string>& want) {
  FUZZ_CHECK(got.text == want.text);
  FUZZ_CHECK(got.line == want.line);
  FUZZ_CHECK(got.text.size() <= kTextLimit);
}

void CheckSwitch(const SettingsField<bool>& got, const SettingsField<std::string>& want,
                 std::string_view on) {
  FUZZ_CHECK(got.text == want.text);
  FUZZ_CHECK(got.line == want.line);
  FUZZ_CHECK(got.value == (got.text == on));
}

// The loaded fields against the plain reading of the same bytes.
void CheckLoaded(const LoadedSettings& l, std::string_view bytes) {
  Lines lines(bytes);
  lines.Next(0);
  CheckText(l.highThreshold, lines.Next(kTextLimit));
  CheckText(l.lowThreshold, lines.Next(kTextLimit));
  CheckSwitch(l.alarmOn, lines.Next(1), "1");
  CheckSwitch(l.floating, lines.Next(kTextLimit), "plynacy");
  CheckSwitch(l.draw, lines.Next(kTextLimit), "kresl");
  FUZZ_CHECK(l.alarmOn.text.size() <= 1);
  FUZZ_CHECK(l.floating.text.size() <= kTextLimit && l.draw.text.size() <= kTextLimit);

  const SettingsField<std::optional<int32_t>> colour = lines.Colour();
  FUZZ_CHECK(l.colour.text == colour.text);
  FUZZ_CHECK(l.colour.value == colour.value);
  FUZZ_CHECK(l.colour.line == colour.line);
  FUZZ_CHECK(l.colour.line >= 7);
  FUZZ_CHECK(l.colour.text.size() <= kTokenLimit);

  CheckText(l.windowLength, lines.Next(kTextLimit));
  CheckText(l.intervalMinutes, lines.Next(kTextLimit));
  CheckText(l.intervalSeconds, lines.Next(kTextLimit));
  FUZZ_CHECK(l.intervalSeconds.line == l.colour.line + 3);
}

// A field the window reads as a whole number: both conversions agree with each other and
// with the plain reading, and a refusal carries the message users see.
void CheckInteger(const std::string& text) {
  int32_t value = 0;
  const bool ok = TryStrToInt(text, value);
  const std::optional<int64_t> plain = PlainInteger(text);
  FUZZ_CHECK(ok == plain.has_value());
  if (ok) FUZZ_CHECK(value == *plain);
  try {
    const int32_t strict = StrToInt(text);
    FUZZ_CHECK(ok && strict == value);
  } catch (const ConversionError& error) {
    FUZZ_CHECK(!ok);
    // The whole message, even for a text with a NUL in it.
    const std::string message = NotAnIntegerMessage(text);
    FUZZ_CHECK(error.what() == message);
    FUZZ_CHECK(message.size() == text.size() + 31);
    FUZZ_CHECK(message.ends_with("' is not a valid integer value"));
  }
}

// The window length as loading checks it: a whole number above zero, or refused with the
// message the floating window gives, the text quoted whole.
void CheckWindowLength(const std::string& text) {
  int32_t minutes = -1;
  const bool ok = TryWindowLength(text, minutes);
  const std::optional<int64_t> plain = PlainInteger(text);
  FUZZ_CHECK(ok == (plain && *plain > 0));
  if (ok) {
    FUZZ_CHECK(minutes == *plain);
    return;
  }
  FUZZ_CHECK(minutes == -1);
  const std::string message = WindowLengthMessage(text);
  FUZZ_CHECK(message.size() == text.size() + 66);
  FUZZ_CHECK(message.starts_with("The window length '"));
  FUZZ_CHECK(message.ends_with("' must be a whole number of minutes above zero."));
  FUZZ_CHECK(message.find('\0') == std::string::npos);
}

// The milliseconds a part stands for, nullopt where the field refuses its text.
std::optional<int64_t> PartMs(std::string_view text, int64_t factor) {
  if (text.empty() || text == "0") return 0;
  const std::optional<int64_t> n = PlainInteger(text);
  if (!n || *n * factor > INT32_MAX || *n * factor < INT32_MIN) return std::nullopt;
  return *n * factor;
}

std::optional<int64_t> PauseOf(int64_t minutePart, int64_t secondPart) {
  const int64_t pause = minutePart + secondPart - kExchangeMs;
  if (pause > INT32_MAX) return std::nullopt;
  return pause > 0 ? pause : 0;
}

struct Interval {
  int32_t minutePart, secondPart, pause;
  bool operator==(const Interval&) const = default;
};

Interval Stored() {
  return {LoggerState.MinutePartMs, LoggerState.SecondPartMs, LoggerState.PauseMs};
}

void Store(const Interval& i) {
  LoggerState.MinutePartMs = i.minutePart;
  LoggerState.SecondPartMs = i.secondPart;
  LoggerState.PauseMs = i.pause;
}

// The cycle's pause from both texts at once.
void CheckPause(const std::string& minutes, const std::string& seconds) {
  const Interval before{1, 2, 3};  // not a state ComputePause can leave
  Store(before);
  const std::optional<int64_t> m = PartMs(minutes, 60000);
  const std::optional<int64_t> s = PartMs(seconds, 1000);
  const std::optional<int64_t> pause = m && s ? PauseOf(*m, *s) : std::nullopt;
  try {
    ComputePause(minutes, seconds);
    FUZZ_CHECK(pause.has_value());
    FUZZ_CHECK(Stored() == (Interval{static_cast<int32_t>(*m), static_cast<int32_t>(*s),
                                     static_cast<int32_t>(*pause)}));
  } catch (const ConversionError&) {
    FUZZ_CHECK(!pause.has_value());
    FUZZ_CHECK(Stored() == before);
  }
}

// What loading does to the interval: one field after the other, each against the part the
// other left stored; a refused field leaves everything as it was.
void CheckFieldByField(const std::string& minutes, const std::string& seconds) {
  Store({0, 0, 0});
  struct Step {
    const std::string& text;
    int64_t factor;
    void (*apply)(std::string_view);
  };
  for (const Step& step :
       {Step{minutes, 60000, ComputeMinutePart}, Step{seconds, 1000, ComputeSecondPart}}) {
    const Interval before = Stored();
    const bool isMinutes = step.factor == 60000;
    const std::optional<int64_t> part = PartMs(step.text, step.factor);
    const std::optional<int64_t> pause =
        part ? PauseOf(isMinutes ? *part : before.minutePart, isMinutes ? before.secondPart : *part)
             : std::nullopt;
    try {
      step.apply(step.text);
      FUZZ_CHECK(pause.has_value());
      Interval want = before;
      (isMinutes ? want.minutePart : want.secondPart) = static_cast<int32_t>(*part);
      want.pause = static_cast<int32_t>(*pause);
      FUZZ_CHECK(Stored() == want);
    } catch (const ConversionError&) {
      FUZZ_CHECK(!pause.has_value());
      FUZZ_CHECK(Stored() == before);
    }
    FUZZ_CHECK(LoggerState.PauseMs >= 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ResetLoggerState();
  // No settings file is larger than 1 MiB: such a file is refused, whatever it holds.
  if (bytes.size() > kMostSettingsBytes) {
    bool refused = false;
    try {
      Load(bytes);
    } catch (const SettingsError&) {
      refused = true;
    }
    FUZZ_CHECK(refused);
    return 0;
  }
  const LoadedSettings loaded = Load(bytes);
  CheckLoaded(loaded, bytes);

  for (const auto* field : {&loaded.highThreshold, &loaded.lowThreshold, &loaded.windowLength,
                            &loaded.intervalMinutes, &loaded.intervalSeconds}) {
    CheckInteger(field->text);
  }
  CheckWindowLength(loaded.windowLength.text);
  CheckPause(loaded.intervalMinutes.text, loaded.intervalSeconds.text);
  CheckFieldByField(loaded.intervalMinutes.text, loaded.intervalSeconds.text);
  return 0;
}

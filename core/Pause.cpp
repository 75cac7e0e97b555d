// Interval parts and the pause between cycles.
#include "core/Pause.h"

#include <mutex>
#include <optional>
#include <string>

#include "base/IntegerText.h"
#include "core/LoggerState.h"

namespace {

constexpr int32_t kExchangeMs = 2000;

int32_t PartMs(std::string_view text, int32_t factor, const char* unit) {
  if (text.empty() || text == "0") return 0;
  const int64_t ms = int64_t{StrToInt(text)} * factor;
  if (ms > INT32_MAX || ms < INT32_MIN) {
    throw ConversionError("'" + std::string(text) + "' " + unit +
                          " is too long an interval: at most " +
                          std::to_string(INT32_MAX / factor) + " " + unit + " can be waited.");
  }
  return static_cast<int32_t>(ms);
}

int32_t PauseFrom(int32_t minutePart, int32_t secondPart) {
  const int64_t sum = int64_t{minutePart} + secondPart;
  if (sum <= kExchangeMs) return 0;
  if (sum - kExchangeMs > INT32_MAX) {
    throw ConversionError(
        "The interval is too long: minutes and seconds together must stay "
        "under 35791 minutes.");
  }
  return static_cast<int32_t>(sum - kExchangeMs);
}

// The only writer of the three interval fields and the only place the pause is worked out, so
// that they always agree, whichever thread sets them: the window as a field is typed into, the
// worker before each pause. A part not given stays as stored. Throws, changing nothing, when
// the pause would leave the 32-bit range.
void StoreInterval(std::optional<int32_t> minutePart, std::optional<int32_t> secondPart) {
  static std::mutex writing;
  const std::lock_guard guard(writing);
  const int32_t minutes = minutePart.value_or(LoggerState.MinutePartMs);
  const int32_t seconds = secondPart.value_or(LoggerState.SecondPartMs);
  const int32_t pause = PauseFrom(minutes, seconds);
  LoggerState.MinutePartMs = minutes;
  LoggerState.SecondPartMs = seconds;
  LoggerState.PauseMs = pause;
}

}  // namespace

void ComputePause(std::string_view minutes, std::string_view seconds) {
  StoreInterval(PartMs(minutes, 60000, "minutes"), PartMs(seconds, 1000, "seconds"));
}

void ComputeMinutePart(std::string_view minutes) {
  StoreInterval(PartMs(minutes, 60000, "minutes"), std::nullopt);
}

void ComputeSecondPart(std::string_view seconds) {
  StoreInterval(std::nullopt, PartMs(seconds, 1000, "seconds"));
}

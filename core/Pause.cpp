// Interval parts and the pause between cycles.
#include "core/Pause.h"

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

}  // namespace

void ComputePause(std::string_view minutes, std::string_view seconds) {
  const int32_t minutePart = PartMs(minutes, 60000, "minutes");
  const int32_t secondPart = PartMs(seconds, 1000, "seconds");
  const int32_t pause = PauseFrom(minutePart, secondPart);
  LoggerState.MinutePartMs = minutePart;
  LoggerState.SecondPartMs = secondPart;
  LoggerState.PauseMs = pause;
}

void ComputeMinutePart(std::string_view minutes) {
  const int32_t minutePart = PartMs(minutes, 60000, "minutes");
  LoggerState.PauseMs = PauseFrom(minutePart, LoggerState.SecondPartMs);
  LoggerState.MinutePartMs = minutePart;
}

void ComputeSecondPart(std::string_view seconds) {
  const int32_t secondPart = PartMs(seconds, 1000, "seconds");
  LoggerState.PauseMs = PauseFrom(LoggerState.MinutePartMs, secondPart);
  LoggerState.SecondPartMs = secondPart;
}

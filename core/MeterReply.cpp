// Reply rules of the three meter models.
#include "core/MeterReply.h"

#include <cstring>

#include "core/LoggerState.h"

// ClassifyReply picks these rows by index, so their order matters.
const MeterModel MeterModels[kMeterModelCount] = {
    {"KAV-5xx", false, false},
    {"P-330", false, true},
    {"P-310", true, false},
};

namespace {

// Column n (from 1) of the text, or NUL when the text is shorter.
char Column(std::string_view text, std::size_t n) { return n <= text.size() ? text[n - 1] : '\0'; }

}  // namespace

std::string_view ReplyText(const char* buffer) {
  return std::string_view(buffer, strnlen(buffer, kBufferSize));
}

bool AcceptReply(std::string_view text) {
  return Column(text, 6) == '.' || Column(text, 1) == '+' || Column(text, 1) == '-' ||
         Column(text, 7) == '.';
}

const MeterModel& ClassifyReply(std::string_view text) {
  if (Column(text, 6) == '.') return MeterModels[0];
  if (Column(text, 7) == '.') return MeterModels[1];
  // An accepted reply without a point in column 6 or 7 got through on its leading sign alone.
  return MeterModels[2];
}

void NormaliseReply() {
  CheckMeasuringFieldsOwned();
  char* b = LoggerState.ReplyBuffer;
  if (LoggerState.AddDecimalPoint) {
    // The digit in column 6 moves to column 7 before the point takes its place: "+00234" becomes
    // "+0023.4".
    b[6] = b[5];
    b[5] = '.';
  }
  if (LoggerState.DropFirstChar) {
    // The point moves from column 7 to 6: "0+0023.4" starts "+0023.4" afterwards. The old b[7]
    // stays behind it, and ReadingOf cuts that off.
    for (int i = 0; i <= 6; ++i) b[i] = b[i + 1];
  }
}

std::string ReadingOf(std::string_view replyText) { return std::string(replyText.substr(0, 7)); }

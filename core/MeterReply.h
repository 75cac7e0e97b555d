// What the meter's replies mean: whether a reply comes from a meter at all, which of the
// three models sent it and how a model's reply is brought into the common Reading shape (sign
// in column 1, decimal point in column 6).
#pragma once

#include <string>
#include <string_view>

#include "base/ReadingValue.h"

// The query every model answers: "01t?" and a carriage return.
inline constexpr char QueryText[] = "01t?\r";

struct MeterModel {
  // The name as a 65-byte NUL-padded record, copied whole into the reply buffer when the
  // meter is identified so that the window can show it.
  char Name[65];
  bool AddDecimalPoint;
  bool DropFirstChar;
};

inline constexpr int kMeterModelCount = 3;
extern const MeterModel MeterModels[kMeterModelCount];

// The reply text in a 65-byte buffer: its bytes up to the first NUL, at most 65.
std::string_view ReplyText(const char* buffer);

// True when the text looks like a meter's reply: column 6 is ".", or column 1 is "+" or "-",
// or column 7 is ".". Columns count from 1; a column past the end holds nothing.
bool AcceptReply(std::string_view text);

// The model that sent an accepted reply.
const MeterModel& ClassifyReply(std::string_view text);

// Applies the identified model's fix-up in place to LoggerState.ReplyBuffer.
void NormaliseReply();

// The Reading of a normalised reply: its first seven characters, fewer when shorter.
std::string ReadingOf(std::string_view replyText);

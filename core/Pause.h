// The wait at the end of a cycle, from the interval's minutes and seconds fields. The
// exchange itself takes about two seconds, so the pause is the interval less 2000 ms, and
// nothing for intervals of two seconds or less.
#pragma once

#include <cstdint>
#include <string_view>

// Sets MinutePartMs, SecondPartMs and PauseMs from both texts. An empty text and "0" count as
// zero; negative values count with their sign. A text that is not an integer, or whose
// milliseconds leave the 32-bit range, throws ConversionError and changes nothing.
void ComputePause(std::string_view minutes, std::string_view seconds);

// What typing into one field does: its own part from its text, then the pause from both
// parts as stored. Throws like ComputePause, changing nothing.
void ComputeMinutePart(std::string_view minutes);
void ComputeSecondPart(std::string_view seconds);

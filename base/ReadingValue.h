// The number a meter's Reading stands for, read the same way wherever a reading is shown,
// plotted, checked against the alarm or replayed from a log.
#pragma once

#include <string_view>

// The value of a Reading. Leading blanks are skipped, then an optional sign, digits with an
// optional "." and fraction, and an optional exponent. "." is the decimal separator whatever
// the locale. Text that is not a well-formed number gives the value of its longest
// well-formed beginning. Text with no number in it ("ERR") gives NaN, and a number too large
// for a double gives infinity: neither is a temperature (see IsTemperature).
double ConvertReading(std::string_view text);

// False for what ConvertReading gives when a reading holds no usable number: such a reading is
// logged and shown as it came, but it is not plotted (the line has a gap) and raises no alarm.
bool IsTemperature(double value);

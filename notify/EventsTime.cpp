// The events file's time stamp.
#include "notify/EventsTime.h"

#include <ctime>

// Uses only numeric fields, so a four-digit year gives 19 characters, which fit the buffer with
// room to spare.
std::string EventsTime(DateTime time) {
  const std::tm local = LocalFromDateTime(time);
  char text[32] = {};
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, length);
}

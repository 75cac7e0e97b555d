// The real clock.
#include "core/Clock.h"

#include <chrono>
#include <thread>

DateTime SystemClock::Now() { return SystemNow(); }

void SystemClock::Sleep(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The real clock.
#include "core/Clock.h"

#include <chrono>
#include <thread>

// Passes clock readings and waits on to the system.
DateTime SystemClock::Now() { return SystemNow(); }

void SystemClock::Sleep(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SystemClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                            int milliseconds, const std::function<bool()>& wake) {
  // The lock is released while waiting, so another thread can change what `wake` reads; a negative
  // time counts as zero.
  cv.wait_for(lock, std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0), wake);
}

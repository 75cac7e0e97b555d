// The worker-to-window queue.
#include "core/CycleMailbox.h"

// Queues events under the mutex and wakes the window only after releasing it, so Take, oldest
// first, need not wait on Post.
void CycleMailbox::Post(CycleEvent event) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    events_.push_back(std::move(event));
  }
  wake_.Wake();
}

std::optional<CycleEvent> CycleMailbox::Take() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (events_.empty()) return std::nullopt;
  CycleEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

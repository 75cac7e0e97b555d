// The bounded queue of readings for the broker.
#include "publish/PublishQueue.h"

#include <algorithm>

void PublishQueue::Add(QueuedReading reading) {
  waiting_.push_back(std::move(reading));
  DropOverCapacity();
}

void PublishQueue::MarkSent(int mid) {
  if (waiting_.empty()) return;
  inFlight_.emplace_back(mid, std::move(waiting_.front()));
  waiting_.pop_front();
}

bool PublishQueue::Acknowledged(int mid) {
  // Acknowledgements come in the order of sending, so the search ends at the first entry.
  const auto found = std::find_if(inFlight_.begin(), inFlight_.end(),
                                  [mid](const auto& sent) { return sent.first == mid; });
  if (found == inFlight_.end()) return false;
  inFlight_.erase(found);
  return true;
}

void PublishQueue::ConnectionLost() {
  while (!inFlight_.empty()) {
    waiting_.push_front(std::move(inFlight_.back().second));
    inFlight_.pop_back();
  }
}

void PublishQueue::SetCapacity(std::size_t capacity) {
  capacity_ = std::max<std::size_t>(capacity, 1);
  DropOverCapacity();
}

void PublishQueue::Retopic(const std::string& topic) {
  for (QueuedReading& reading : waiting_) reading.topic = topic;
  for (auto& sent : inFlight_) sent.second.topic = topic;
}

void PublishQueue::DropOverCapacity() {
  // The oldest first: those in flight were logged before any that waits.
  while (waiting_.size() + inFlight_.size() > capacity_) {
    if (!inFlight_.empty()) {
      inFlight_.pop_front();
    } else {
      waiting_.pop_front();
    }
    ++dropped_;
  }
}

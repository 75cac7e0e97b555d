// The readings on their way to the broker, in the order they were logged: waiting to be sent,
// then in flight until the broker acknowledges them. A connection lost puts those in flight
// back in front of the waiting ones, to be sent again in order. The queue holds at most its
// capacity: when full, the oldest reading not yet acknowledged is dropped and counted (the
// log keeps it anyway).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

struct QueuedReading {
  std::string topic;
  std::string payload;  // the message as published
};

class PublishQueue {
 public:
  explicit PublishQueue(std::size_t capacity) { SetCapacity(capacity); }

  void Add(QueuedReading reading);

  // The oldest reading waiting, or nullptr.
  const QueuedReading* NextWaiting() const {
    return waiting_.empty() ? nullptr : &waiting_.front();
  }
  // The next waiting reading has been handed to the connection as message `mid`.
  void MarkSent(int mid);
  // The broker has acknowledged message `mid`; false when it was none of the queue's.
  bool Acknowledged(int mid);
  // The connection is gone: what was in flight waits again, in front, in its order.
  void ConnectionLost();
  // Holds at most `capacity` from now on; the oldest over it are dropped and counted.
  void SetCapacity(std::size_t capacity);
  // Every reading kept goes to `topic` from now on (the topics' prefix has changed).
  void Retopic(const std::string& topic);

  std::size_t Waiting() const { return waiting_.size(); }
  std::size_t InFlight() const { return inFlight_.size(); }
  std::size_t Capacity() const { return capacity_; }
  // Readings dropped since the last call.
  uint64_t TakeDropped() { return std::exchange(dropped_, 0); }

 private:
  void DropOverCapacity();

  std::size_t capacity_ = 1;
  std::deque<QueuedReading> waiting_;
  std::deque<std::pair<int, QueuedReading>> inFlight_;  // in the order sent
  uint64_t dropped_ = 0;
};

// What the publisher tells of the broker, from its own thread: a trouble once when it starts
// (the broker cannot be reached, refuses the connection, misbehaves) and once when it is over,
// and a note of readings it gave up (a queue made smaller, readings left at the end).
#pragma once

#include <string>

class PublishListener {
 public:
  virtual ~PublishListener() = default;
  virtual void PublishingTrouble(const std::string& message) = 0;
  virtual void PublishingRecovered(const std::string& message) = 0;
  // Said once, on standard error: no trouble to show in the caption, and none to clear.
  virtual void PublishingNote(const std::string& message) = 0;
};

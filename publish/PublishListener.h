// What the publisher tells of the broker, from its own thread: a trouble once when it starts
// (the broker cannot be reached, refuses the connection) and once when it is over.
#pragma once

#include <string>

class PublishListener {
 public:
  virtual ~PublishListener() = default;
  virtual void PublishingTrouble(const std::string& message) = 0;
  virtual void PublishingRecovered(const std::string& message) = 0;
};

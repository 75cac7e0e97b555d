// Where a meter's readings go on the broker: <prefix>/<meter>/reading for each reading,
// <prefix>/<meter>/state for the last one (retained), <prefix>/<meter>/status for "online" and
// "offline". The prefix is templogger/<host name> unless chosen; the meter is named after its
// port.
#pragma once

#include <string>

struct MqttTopics {
  std::string reading;
  std::string state;
  std::string status;
};

// templogger/<this machine's host name>.
std::string DefaultTopicPrefix();

// The meter's name in topics: the last part of its port's path ("/dev/ttyUSB0" is "ttyUSB0"),
// with the characters that mean something in a topic ('/', '+', '#') and blanks made '_'.
std::string MeterTopicName(const std::string& portPath);

// The topics under `prefix` (a trailing '/' is dropped) for the meter at `portPath`.
MqttTopics TopicsFor(const std::string& prefix, const std::string& portPath);

// Where a meter's readings go on the broker: <prefix>/<meter>/reading for each reading,
// <prefix>/<meter>/state for the last one (retained), <prefix>/<meter>/status for "online" and
// "offline". The prefix is templogger/<host name> unless chosen; the meter is named after its
// port. A topic the broker library refuses would fail every send, so the prefix is checked
// where it is typed or read, and the meter's name is made a valid level whatever the port.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct MqttTopics {
  std::string reading;
  std::string state;
  std::string status;
};

// The longest prefix taken, in bytes: ample for a site's levels, and the topics stay far below
// what brokers and dashboards handle.
inline constexpr std::size_t kMostTopicPrefixBytes = 200;
// The longest meter name in a topic, in bytes; a longer port name is cut at a character's end.
inline constexpr std::size_t kMostMeterNameBytes = 100;

// templogger/<this machine's host name>.
std::string DefaultTopicPrefix();

// Why `prefix` cannot head the topics, with what to write instead; nothing when it can. Empty
// is fine (DefaultTopicPrefix() is used), and so are '/' at its end (dropped). Refused: more
// than kMostTopicPrefixBytes, text that is no UTF-8, a NUL or another control character, the
// wildcards '+' and '#', a '$' first (the broker's own topics), and empty levels.
std::optional<std::string> TopicPrefixProblem(std::string_view prefix);

// The meter's name in topics: the last part of its port's path ("/dev/ttyUSB0" is "ttyUSB0"),
// one valid level whatever the path holds: the characters that mean something in a topic
// ('/', '+', '#'), blanks, control characters, NUL and bytes that are no UTF-8 made '_', cut to
// kMostMeterNameBytes, and "meter" when nothing is left.
std::string MeterTopicName(const std::string& portPath);

// The topics under `prefix` (a trailing '/' is dropped) for the meter at `portPath`.
MqttTopics TopicsFor(const std::string& prefix, const std::string& portPath);

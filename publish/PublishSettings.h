// How readings are published: the broker, how to log in, where the topics are, how many
// readings may wait for a broker that is away.
#pragma once

#include <cstddef>
#include <string>

#include "publish/BrokerAddress.h"

inline constexpr std::size_t kDefaultQueueCapacity = 100000;

struct PublishSettings {
  BrokerAddress broker;
  std::string caFile;  // for mqtts: the CA to trust; empty: the system's CA store
  std::string user;    // empty: none
  std::string password;
  std::string prefix;  // the topics' prefix; DefaultTopicPrefix() when empty
  std::size_t queueCapacity = kDefaultQueueCapacity;
  bool homeAssistant = false;  // also announce a sensor to Home Assistant's MQTT discovery
  std::string unit = "°C";     // the temperature's unit for Home Assistant
  // A broker that has not answered the connection within this time is given up and tried again;
  // less than the connection's keep-alive, 15 s.
  int connectTimeoutMs = 10000;
  // The longest wait between two tries; the waits double from half a second up to it.
  int longestRetryMs = 30000;
};

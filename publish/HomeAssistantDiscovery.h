// Home Assistant's MQTT discovery: a retained message that makes a temperature sensor appear
// there with no configuration, reading the retained state topic and following the status topic.
#pragma once

#include <string>

#include "publish/MqttTopics.h"

struct DiscoveryMessage {
  std::string topic;  // homeassistant/sensor/<id>/config
  std::string payload;
};

// `prefix` is the topics' prefix, `meter` the meter's topic name, `model` its model.
DiscoveryMessage HomeAssistantDiscovery(const std::string& prefix, const std::string& meter,
                                        const MqttTopics& topics, const std::string& model,
                                        const std::string& unit);

// One connection to the broker through libmosquitto, driven from the publisher's thread: made
// anew for every try, so that what is in flight is the publisher's to send again, never the
// library's. Nothing in it blocks: the socket is polled together with the publisher's wake-up.
#pragma once

#include <functional>
#include <string>

#include "publish/PublishSettings.h"

struct mosquitto;

class MqttSession {
 public:
  struct Handlers {
    std::function<void()> connected;
    std::function<void(const std::string&)> refused;  // why the broker said no
    std::function<void(int)> acknowledged;            // a message's id
  };

  // The will: `willTopic` gets `willPayload`, retained, when the connection dies.
  MqttSession(const PublishSettings& settings, const std::string& clientId,
              const std::string& willTopic, const std::string& willPayload, Handlers handlers);
  ~MqttSession();
  MqttSession(const MqttSession&) = delete;
  MqttSession& operator=(const MqttSession&) = delete;

  // Starts connecting; empty when under way, else why it cannot.
  std::string Connect();
  // Waits at most `timeoutMs` for the socket or for `wakeFd`, then does what the socket is
  // ready for and the keep-alive's work. Empty while the connection lives, else why it ended.
  std::string Pump(int wakeFd, int timeoutMs);
  // Publishes with QoS 1; the message's id, or -1 when the connection cannot take it.
  int Publish(const std::string& topic, const std::string& payload, bool retain);
  // Says goodbye and sends what is still to be written, for at most `timeoutMs`.
  void Disconnect(int timeoutMs);

 private:
  static void OnConnect(mosquitto*, void* self, int rc);
  static void OnPublish(mosquitto*, void* self, int mid);

  const PublishSettings& settings_;
  mosquitto* mosq_ = nullptr;
  Handlers handlers_;
  std::string setupError_;
};

// One connection to the broker through libmosquitto, driven from the publisher's thread: made
// anew for every try, so that what is in flight is the publisher's to send again, never the
// library's. Nothing in it blocks: the socket is polled together with the publisher's wake-up.
// The library reads the broker through a BrokerRelay that lets through only what the logger
// can need; the session says in the user's words why a connection ended, whatever the broker
// sent.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "publish/BrokerRelay.h"
#include "publish/PublishSettings.h"

struct mosquitto;

class MqttSession {
 public:
  using Clock = std::chrono::steady_clock;

  struct Handlers {
    std::function<void()> connected;
    std::function<void(int)> acknowledged;  // a message's id
  };

  // The will: `willTopic` gets `willPayload`, retained, when the connection dies; none when
  // `willTopic` is empty.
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

  // The broker has accepted the connection, at that time.
  bool Accepted() const { return accepted_; }
  Clock::time_point AcceptedAt() const { return acceptedAt_; }
  // The broker has acknowledged a message of this connection: it works.
  bool AnyAcknowledged() const { return acknowledgedAny_; }
  // The broker refused the connection for its client id.
  bool IdRejected() const { return idRejected_; }

 private:
  static void OnConnect(mosquitto*, void* self, int rc);
  static void OnPublish(mosquitto*, void* self, int mid);
  // Why the library's `rc` ended the connection, in the user's words.
  std::string Why(int rc) const;
  // What the broker may have sent by now.
  uint64_t Allowance() const;
  std::string Refusal(int code) const;

  const PublishSettings& settings_;
  std::string clientId_;
  mosquitto* mosq_ = nullptr;
  Handlers handlers_;
  std::string setupError_;
  BrokerRelay relay_;
  Clock::time_point connectedAt_;
  bool accepted_ = false;
  Clock::time_point acceptedAt_;
  bool acknowledgedAny_ = false;
  bool idRejected_ = false;
  std::string ended_;  // why, when the broker's answer itself ended the connection
  uint64_t published_ = 0;
  int unacknowledged_ = 0;
  Clock::time_point waitingSince_;  // for an acknowledgement, since the last one came
};

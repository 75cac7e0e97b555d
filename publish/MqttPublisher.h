// Publishes each logged reading to an MQTT broker from a thread of its own, so that the
// network never slows or endangers the recording: Publish only hands the reading over. A
// broker that is down, slow, refusing or misbehaving is told once, tried again with growing
// waits, and then sent what it missed, in order, from a bounded queue. Recovery is told only
// once a broker has shown that it works; readings it never took are counted at the end.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/WakeChannel.h"
#include "publish/MqttTopics.h"
#include "publish/PublishListener.h"
#include "publish/PublishQueue.h"
#include "publish/PublishSettings.h"
#include "publish/PublishedReading.h"

class MqttSession;

class MqttPublisher {
 public:
  MqttPublisher(PublishSettings settings, PublishListener& listener);
  ~MqttPublisher();  // Stop()
  MqttPublisher(const MqttPublisher&) = delete;
  MqttPublisher& operator=(const MqttPublisher&) = delete;

  // The meter found, at `port`: its topics, and the connection opened for it, saying
  // `measuring` at once.
  void SetMeter(const std::string& port, const std::string& model, bool measuring);
  // "online" while measuring, "offline" while held.
  void SetMeasuring(bool measuring);
  // Publishes with `settings` from now on: the connection to the broker they name is made anew,
  // and the readings that wait for a broker are kept and go there, in order, under its topics.
  void ChangeSettings(PublishSettings settings);
  // Queues the reading for the broker; never waits for the network.
  void Publish(const PublishedReading& reading);
  // Gives a broker that is there a second to take what waits, says "offline", leaves it and
  // ends the thread; waits about a second and a half at most for a broker that is there, not
  // at all for one that is not. Readings still queued then are counted in a note.
  void Stop();

  struct Progress {
    uint64_t acknowledged = 0;  // readings the broker has taken
    uint64_t dropped = 0;       // readings dropped from a full queue
    std::size_t queued = 0;     // readings waiting or in flight
    bool connected = false;
  };
  Progress Snapshot() const;

 private:
  struct Inbox {
    std::deque<PublishedReading> readings;
    std::optional<std::pair<std::string, std::string>> meter;  // port, model
    std::optional<bool> measuring;
    std::optional<PublishSettings> settings;
    bool stop = false;
  };

  void Run();
  // The connections, one after the other, until asked to stop.
  void RunSessions();
  // Takes what the other threads handed over; false once asked to stop.
  bool TakeInbox();
  void UpdateProgress();
  // Waits `ms`, still taking readings in; false once asked to stop.
  bool Rest(int ms);
  // One connection, from the try to its end; the reason it ended, empty on a stop.
  std::string Session();
  // Ends the connection; `stopping`: for good, after a last chance to send what waits.
  void Leave(MqttSession& session, bool stopping);
  // The settings handed over, once the connection made with the old ones has ended.
  void ApplyNewSettings();
  void OnConnected(MqttSession& session);
  // The broker has shown that it works: a trouble told before is over.
  void Proven();
  void SendWaiting(MqttSession& session);
  void Trouble(const std::string& message);

  PublishSettings settings_;
  PublishListener& listener_;
  WakeChannel wake_{"publisher's"};
  std::thread thread_;

  mutable std::mutex mutex_;
  Inbox inbox_;
  Progress progress_;

  // The publisher thread's own.
  PublishQueue queue_;
  std::string port_;
  std::string model_;
  MqttTopics topics_;
  bool measuring_ = false;
  bool meterChanged_ = false;
  std::optional<PublishSettings> newSettings_;
  bool connected_ = false;
  bool proven_ = false;  // this connection has shown that the broker works
  std::size_t waitingAtConnect_ = 0;
  // This running copy's own, for its client id.
  long pid_ = 0;
  uint32_t random_ = 0;
  bool shortId_ = false;  // the broker rejected the long id
  bool troubleTold_ = false;
  bool retell_ = false;  // the trouble told was another broker's
  bool statusDue_ = false;
  std::optional<std::string> stateDue_;  // the newest reading's payload, for the state topic
  uint64_t acknowledged_ = 0;
  uint64_t dropped_ = 0;
  uint64_t droppedBefore_ = 0;  // dropped_ when last told, or when the broker last worked
};

// The publisher's thread: the inbox, the queue, the connection and its tries.
#include "publish/MqttPublisher.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

#include "publish/HomeAssistantDiscovery.h"
#include "publish/MqttSession.h"
#include "publish/ReadingPayload.h"

namespace {

constexpr int kFirstRetryMs = 500;
// Messages sent and not yet acknowledged, at most: enough to fill a link, few to send again.
constexpr std::size_t kWindow = 200;
constexpr int kGoodbyeMs = 1000;

using Clock = std::chrono::steady_clock;

}  // namespace

MqttPublisher::MqttPublisher(PublishSettings settings, PublishListener& listener)
    : settings_(std::move(settings)), listener_(listener), queue_(settings_.queueCapacity) {
  if (settings_.prefix.empty()) settings_.prefix = DefaultTopicPrefix();
  thread_ = std::thread([this] { Run(); });
}

MqttPublisher::~MqttPublisher() { Stop(); }

void MqttPublisher::SetMeter(const std::string& port, const std::string& model, bool measuring) {
  std::lock_guard lock(mutex_);
  inbox_.meter = {port, model};
  inbox_.measuring = measuring;
  wake_.Wake();
}

void MqttPublisher::SetMeasuring(bool measuring) {
  std::lock_guard lock(mutex_);
  inbox_.measuring = measuring;
  wake_.Wake();
}

void MqttPublisher::ChangeSettings(PublishSettings settings) {
  std::lock_guard lock(mutex_);
  inbox_.settings = std::move(settings);
  wake_.Wake();
}

void MqttPublisher::Publish(const PublishedReading& reading) {
  std::lock_guard lock(mutex_);
  inbox_.readings.push_back(reading);
  wake_.Wake();
}

void MqttPublisher::Stop() {
  {
    std::lock_guard lock(mutex_);
    inbox_.stop = true;
    wake_.Wake();
  }
  if (thread_.joinable()) thread_.join();
}

MqttPublisher::Progress MqttPublisher::Snapshot() const {
  std::lock_guard lock(mutex_);
  return progress_;
}

bool MqttPublisher::TakeInbox() {
  wake_.Drain();
  Inbox taken;
  {
    std::lock_guard lock(mutex_);
    std::swap(taken, inbox_);
    inbox_.stop = taken.stop;
  }
  if (taken.meter && (taken.meter->first != port_ || taken.meter->second != model_)) {
    meterChanged_ = !port_.empty();
    port_ = taken.meter->first;
    model_ = taken.meter->second;
    topics_ = TopicsFor(settings_.prefix, port_);
    statusDue_ = true;
  }
  if (taken.settings) {
    newSettings_ = std::move(taken.settings);
    if (newSettings_->prefix.empty()) newSettings_->prefix = DefaultTopicPrefix();
  }
  if (taken.measuring && *taken.measuring != measuring_) {
    measuring_ = *taken.measuring;
    statusDue_ = true;
  }
  for (PublishedReading& reading : taken.readings) {
    if (reading.model.empty()) reading.model = model_;
    std::string payload = ReadingPayload(reading);
    stateDue_ = payload;
    queue_.Add({topics_.reading, std::move(payload)});
  }
  dropped_ += queue_.TakeDropped();
  std::lock_guard lock(mutex_);
  progress_.acknowledged = acknowledged_;
  progress_.dropped = dropped_;
  progress_.queued = queue_.Waiting() + queue_.InFlight();
  progress_.connected = connected_;
  return !taken.stop;
}

bool MqttPublisher::Rest(int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (TakeInbox()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    // New settings are tried at once, not after the wait meant for the old broker.
    if (left <= 0 || newSettings_) return true;
    pollfd wake{wake_.Fd(), POLLIN, 0};
    poll(&wake, 1, static_cast<int>(left));
  }
  return false;
}

void MqttPublisher::Run() {
  int retryMs = kFirstRetryMs;
  // Nothing to publish, and no topics for a will, before a meter is found.
  while (port_.empty()) {
    if (!TakeInbox()) return;
    if (newSettings_) ApplyNewSettings();
    pollfd wake{wake_.Fd(), POLLIN, 0};
    if (port_.empty()) poll(&wake, 1, -1);
  }
  for (;;) {
    const std::string why = Session();
    const bool wasConnected = connected_;
    connected_ = false;
    queue_.ConnectionLost();
    if (why.empty()) {
      // Stopped, or a new meter or new settings: at once to the new connection.
      if (!TakeInbox()) return;
      if (newSettings_) {
        ApplyNewSettings();
        retryMs = kFirstRetryMs;
      }
      continue;
    }
    if (wasConnected) retryMs = kFirstRetryMs;
    Trouble(why);
    if (!Rest(retryMs)) return;
    retryMs = std::min(retryMs * 2, std::max(settings_.longestRetryMs, kFirstRetryMs));
  }
}

std::string MqttPublisher::Session() {
  meterChanged_ = false;
  refused_.clear();
  MqttSession::Handlers handlers;
  MqttSession* current = nullptr;
  handlers.connected = [&] { OnConnected(*current); };
  handlers.refused = [this](const std::string& why) { refused_ = why; };
  handlers.acknowledged = [this](int mid) {
    if (queue_.Acknowledged(mid)) ++acknowledged_;
  };
  MqttSession session(settings_, settings_.prefix + "/" + MeterTopicName(port_), topics_.status,
                      "offline", std::move(handlers));
  current = &session;
  if (std::string why = session.Connect(); !why.empty()) return why;
  const auto deadline = Clock::now() + std::chrono::milliseconds(settings_.connectTimeoutMs);
  for (;;) {
    const bool going = TakeInbox();
    if (!going || meterChanged_ || newSettings_) {
      if (connected_) session.Publish(topics_.status, "offline", true);
      session.Disconnect(kGoodbyeMs);
      return {};
    }
    if (connected_) SendWaiting(session);
    const std::string why = session.Pump(wake_.Fd(), 100);
    // A refusal ends the connection too; its reason is the broker's answer.
    if (!refused_.empty()) {
      return "the broker refused the connection (" + refused_ +
             "); the user name and password come from TEMPLOGGER_MQTT_USER and "
             "TEMPLOGGER_MQTT_PASSWORD or the options file";
    }
    if (!why.empty()) return why;
    if (!connected_ && Clock::now() > deadline) {
      return "no answer from the broker within " + std::to_string(settings_.connectTimeoutMs) +
             " ms";
    }
  }
}

void MqttPublisher::ApplyNewSettings() {
  settings_ = std::move(*newSettings_);
  newSettings_.reset();
  queue_.SetCapacity(settings_.queueCapacity);
  dropped_ += queue_.TakeDropped();
  if (!port_.empty()) {
    topics_ = TopicsFor(settings_.prefix, port_);
    queue_.Retopic(topics_.reading);
  }
  statusDue_ = true;
}

void MqttPublisher::OnConnected(MqttSession& session) {
  connected_ = true;
  statusDue_ = true;
  if (settings_.homeAssistant) {
    const DiscoveryMessage discovery = HomeAssistantDiscovery(
        settings_.prefix, MeterTopicName(port_), topics_, model_, settings_.unit);
    session.Publish(discovery.topic, discovery.payload, true);
  }
  if (troubleTold_) {
    troubleTold_ = false;
    std::string message = "MQTT: publishing to " + settings_.broker.Text() + " again";
    const std::size_t waiting = queue_.Waiting();
    if (waiting > 0) message += "; sending the " + std::to_string(waiting) + " readings queued";
    if (dropped_ > droppedBefore_) {
      message += "; " + std::to_string(dropped_ - droppedBefore_) +
                 " older readings were dropped from the full queue (the log has them all)";
    }
    listener_.PublishingRecovered(message);
  }
  droppedBefore_ = dropped_;
}

void MqttPublisher::SendWaiting(MqttSession& session) {
  if (statusDue_) {
    statusDue_ = false;
    session.Publish(topics_.status, measuring_ ? "online" : "offline", true);
  }
  while (queue_.InFlight() < kWindow) {
    const QueuedReading* next = queue_.NextWaiting();
    if (next == nullptr) break;
    const int mid = session.Publish(next->topic, next->payload, false);
    if (mid < 0) return;  // the connection is failing; Pump will say why
    queue_.MarkSent(mid);
  }
  // The state is the newest reading: once every reading before it is sent.
  if (stateDue_ && queue_.Waiting() == 0) {
    session.Publish(topics_.state, *stateDue_, true);
    stateDue_.reset();
  }
}

void MqttPublisher::Trouble(const std::string& why) {
  if (troubleTold_) return;
  troubleTold_ = true;
  listener_.PublishingTrouble("MQTT: cannot publish to " + settings_.broker.Text() + ": " + why +
                              ". Measuring and the log go on; the readings wait (up to " +
                              std::to_string(queue_.Capacity()) +
                              ") and are sent once the broker is back.");
}

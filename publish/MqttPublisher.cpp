// The publisher's thread: the inbox, the queue, the connection and its tries.
#include "publish/MqttPublisher.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "publish/ClientId.h"
#include "publish/HomeAssistantDiscovery.h"
#include "publish/MqttSession.h"
#include "publish/ReadingPayload.h"

namespace {

constexpr int kFirstRetryMs = 500;
// Messages sent and not yet acknowledged, at most: enough to fill a link, few to send again.
constexpr std::size_t kWindow = 200;
constexpr int kGoodbyeMs = 1000;
// A broker has shown that it works once it has acknowledged a message on a connection that has
// lasted this long: one that accepts and then drops a connection at once has not.
constexpr auto kSettled = std::chrono::seconds(2);

using Clock = std::chrono::steady_clock;

std::string Readings(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " reading" : " readings");
}

}  // namespace

MqttPublisher::MqttPublisher(PublishSettings settings, PublishListener& listener)
    : settings_(std::move(settings)),
      listener_(listener),
      queue_(settings_.queueCapacity),
      pid_(getpid()),
      random_(std::random_device()()) {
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
  UpdateProgress();
  return !taken.stop;
}

void MqttPublisher::UpdateProgress() {
  std::lock_guard lock(mutex_);
  progress_.acknowledged = acknowledged_;
  progress_.dropped = dropped_;
  progress_.queued = queue_.Waiting() + queue_.InFlight();
  progress_.connected = connected_;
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
  RunSessions();
  connected_ = false;
  queue_.ConnectionLost();
  UpdateProgress();
  // The log has every reading; the user learns how many of them the broker lacks.
  if (const std::size_t left = queue_.Waiting(); left > 0) {
    listener_.PublishingNote("MQTT: " + Readings(left) + (left == 1 ? " was" : " were") +
                             " not published to " + settings_.broker.Text() +
                             (left == 1 ? "; the log has it." : "; the log has them all."));
  }
}

void MqttPublisher::RunSessions() {
  int retryMs = kFirstRetryMs;
  // Nothing to publish, and no topics for a will, before a meter is found.
  while (port_.empty()) {
    if (!TakeInbox()) return;
    if (newSettings_) ApplyNewSettings();
    pollfd wake{wake_.Fd(), POLLIN, 0};
    if (port_.empty()) poll(&wake, 1, -1);
  }
  for (;;) {
    // New settings are tried at once, not after a wait meant for the old broker.
    if (newSettings_) {
      ApplyNewSettings();
      retryMs = kFirstRetryMs;
    }
    const std::string why = Session();
    connected_ = false;
    queue_.ConnectionLost();
    if (why.empty()) {
      // Stopped, or a new meter or new settings: at once to the new connection.
      if (!TakeInbox()) return;
      continue;
    }
    // A connection that ended before the broker showed that it works is no recovery: the
    // waits go on growing, so that a broker that accepts and drops at once is no flood.
    if (proven_) retryMs = kFirstRetryMs;
    Trouble(why);
    if (!Rest(retryMs)) return;
    retryMs = std::min(retryMs * 2, std::max(settings_.longestRetryMs, kFirstRetryMs));
  }
}

std::string MqttPublisher::Session() {
  meterChanged_ = false;
  proven_ = false;
  MqttSession::Handlers handlers;
  MqttSession* current = nullptr;
  handlers.connected = [&] { OnConnected(*current); };
  handlers.acknowledged = [this](int mid) {
    if (queue_.Acknowledged(mid)) ++acknowledged_;
  };
  const std::string clientId =
      shortId_ ? ShortClientId(pid_, random_)
               : ClientId(settings_.prefix, MeterTopicName(port_), pid_, random_);
  MqttSession session(settings_, clientId, topics_.status, "offline", std::move(handlers));
  current = &session;
  if (std::string why = session.Connect(); !why.empty()) return why;
  const auto deadline = Clock::now() + std::chrono::milliseconds(settings_.connectTimeoutMs);
  for (;;) {
    const bool going = TakeInbox();
    if (!going || meterChanged_ || newSettings_) {
      Leave(session, !going);
      return {};
    }
    if (connected_) SendWaiting(session);
    const std::string why = session.Pump(wake_.Fd(), 100);
    // A broker that will not take the long id may take the short one MQTT promises.
    if (session.IdRejected()) shortId_ = true;
    if (!why.empty()) return why;
    if (!connected_ && Clock::now() > deadline) {
      return "no answer from the broker within " + std::to_string(settings_.connectTimeoutMs) +
             " ms";
    }
    if (connected_ && !proven_ && session.AnyAcknowledged() &&
        Clock::now() - session.AcceptedAt() >= kSettled) {
      Proven();
    }
  }
}

void MqttPublisher::Leave(MqttSession& session, bool stopping) {
  if (stopping && connected_) {
    const auto end = Clock::now() + std::chrono::milliseconds(kGoodbyeMs);
    while (queue_.Waiting() + queue_.InFlight() > 0 && Clock::now() < end) {
      SendWaiting(session);
      if (!session.Pump(-1, 20).empty()) {
        connected_ = false;
        break;
      }
    }
  }
  if (connected_) session.Publish(topics_.status, "offline", true);
  session.Disconnect(kGoodbyeMs / 2);
}

void MqttPublisher::ApplyNewSettings() {
  const bool otherBroker = newSettings_->broker.Text() != settings_.broker.Text();
  settings_ = std::move(*newSettings_);
  newSettings_.reset();
  dropped_ += queue_.TakeDropped();
  queue_.SetCapacity(settings_.queueCapacity);
  if (const uint64_t cut = queue_.TakeDropped(); cut > 0) {
    dropped_ += cut;
    droppedBefore_ += cut;  // told now, not again on recovery
    listener_.PublishingNote("MQTT: the queue for the broker now holds at most " +
                             Readings(queue_.Capacity()) +
                             (cut == 1 ? ": the oldest was dropped"
                                       : ": the " + std::to_string(cut) + " oldest were dropped") +
                             "; the log has them all.");
  }
  if (!port_.empty()) {
    topics_ = TopicsFor(settings_.prefix, port_);
    queue_.Retopic(topics_.reading);
  }
  statusDue_ = true;
  // A trouble told of the broker named before says nothing of this one.
  if (troubleTold_ && otherBroker) retell_ = true;
  UpdateProgress();
}

void MqttPublisher::OnConnected(MqttSession& session) {
  connected_ = true;
  statusDue_ = true;
  waitingAtConnect_ = queue_.Waiting();
  if (settings_.homeAssistant) {
    const DiscoveryMessage discovery = HomeAssistantDiscovery(
        settings_.prefix, MeterTopicName(port_), topics_, model_, settings_.unit);
    session.Publish(discovery.topic, discovery.payload, true);
  }
}

void MqttPublisher::Proven() {
  proven_ = true;
  if (troubleTold_) {
    troubleTold_ = false;
    retell_ = false;
    std::string message = "MQTT: publishing to " + settings_.broker.Text() + " again";
    if (waitingAtConnect_ > 0)
      message += "; sending the " + Readings(waitingAtConnect_) + " queued";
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
  if (troubleTold_ && !retell_) return;
  troubleTold_ = true;
  retell_ = false;
  listener_.PublishingTrouble("MQTT: cannot publish to " + settings_.broker.Text() + ": " + why +
                              ". Measuring and the log go on; the readings wait (up to " +
                              std::to_string(queue_.Capacity()) +
                              ") and are sent once the broker is back.");
}

// Between the window and the publisher.
#include "ui/PublishingLink.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "base/ReadingValue.h"
#include "publish/MqttPublisher.h"

PublishingLink::PublishingLink(PublishSettings settings,
                               std::function<void(const QString&)> showTrouble, QObject* parent)
    : QObject(parent),
      showTrouble_(std::move(showTrouble)),
      wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (wakeFd_ < 0) throw std::runtime_error("Cannot create the publisher's event channel.");
  wakeNotifier_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this);
  connect(wakeNotifier_, &QSocketNotifier::activated, this, [this] { ShowPending(); });
  publisher_ = std::make_unique<MqttPublisher>(std::move(settings), *this);
}

// The publisher's thread ends first: nothing is told to a link that is gone.
PublishingLink::~PublishingLink() {
  publisher_.reset();
  delete wakeNotifier_;
  close(wakeFd_);
}

void PublishingLink::MeasuringStarted(const std::string& port, const std::string& model,
                                      bool held) {
  publisher_->SetMeter(port, model, !held);
}

void PublishingLink::MeasuringHeld(bool held) { publisher_->SetMeasuring(!held); }

void PublishingLink::Sample(const CycleEvent& sample, AlarmLevel level) {
  PublishedReading reading;
  reading.time = sample.time;
  reading.count = sample.count;
  reading.reading = sample.reading;
  reading.value = sample.value;
  if (IsTemperature(sample.value)) {
    reading.alarm = level == AlarmLevel::High  ? PublishedAlarm::High
                    : level == AlarmLevel::Low ? PublishedAlarm::Low
                                               : PublishedAlarm::None;
  }
  publisher_->Publish(reading);
}

void PublishingLink::PublishingTrouble(const std::string& message) {
  std::fprintf(stderr, "templogger: %s\n", message.c_str());
  Tell(Caption::Trouble);
}

void PublishingLink::PublishingRecovered(const std::string& message) {
  std::fprintf(stderr, "templogger: %s\n", message.c_str());
  Tell(Caption::Clear);
}

void PublishingLink::Tell(Caption caption) {
  {
    std::lock_guard lock(mutex_);
    pending_ = caption;
  }
  const uint64_t one = 1;
  while (write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void PublishingLink::ShowPending() {
  uint64_t count = 0;
  while (read(wakeFd_, &count, sizeof count) < 0 && errno == EINTR) {
  }
  Caption caption = Caption::Unchanged;
  {
    std::lock_guard lock(mutex_);
    std::swap(caption, pending_);
  }
  if (caption == Caption::Trouble)
    showTrouble_(QStringLiteral("readings not reaching the MQTT broker"));
  if (caption == Caption::Clear) showTrouble_(QString());
}

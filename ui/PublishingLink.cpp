// Between the window and the publisher.
#include "ui/PublishingLink.h"

#include <QMetaObject>
#include <cstdio>

#include "base/ReadingValue.h"
#include "publish/MqttPublisher.h"

PublishingLink::PublishingLink(PublishSettings settings,
                               std::function<void(const QString&)> showTrouble, QObject* parent)
    : QObject(parent),
      showTrouble_(std::move(showTrouble)),
      publisher_(std::make_unique<MqttPublisher>(std::move(settings), *this)) {}

// The publisher's thread ends first: nothing is told to a link that is gone.
PublishingLink::~PublishingLink() { publisher_.reset(); }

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
  QMetaObject::invokeMethod(
      this, [this] { showTrouble_(QStringLiteral("readings not reaching the MQTT broker")); },
      Qt::QueuedConnection);
}

void PublishingLink::PublishingRecovered(const std::string& message) {
  std::fprintf(stderr, "templogger: %s\n", message.c_str());
  QMetaObject::invokeMethod(
      this, [this] { showTrouble_(QString()); }, Qt::QueuedConnection);
}

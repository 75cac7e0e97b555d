// Between the window and the publisher.
#include "ui/PublishingLink.h"

#include <QSocketNotifier>
#include <cstdio>

#include "publish/MqttPublisher.h"

PublishingLink::PublishingLink(PublishSettings settings,
                               std::function<void(const QString&)> showTrouble, QObject* parent)
    : QObject(parent),
      showTrouble_(std::move(showTrouble)),
      broker_(QString::fromStdString(settings.broker.Text())) {
  wakeNotifier_ = new QSocketNotifier(wake_.Fd(), QSocketNotifier::Read, this);
  connect(wakeNotifier_, &QSocketNotifier::activated, this, [this] { ShowPending(); });
  // Made last because the publisher gets this link as its listener and may call it from its own
  // thread; broker_ has already been read from the settings moved here.
  publisher_ = std::make_unique<MqttPublisher>(std::move(settings), *this);
}

// The publisher's thread ends first: nothing is told to a link that is gone.
PublishingLink::~PublishingLink() {
  publisher_.reset();
  // Left to QObject's destructor, the notifier would outlive wake_, whose descriptor it watches,
  // since members go before the base class deletes children.
  delete wakeNotifier_;
}

void PublishingLink::MeasuringStarted(const std::string& port, const std::string& model,
                                      bool held) {
  publisher_->SetMeter(port, model, !held);
}

void PublishingLink::MeasuringHeld(bool held) { publisher_->SetMeasuring(!held); }

void PublishingLink::ChangeSettings(PublishSettings settings) {
  broker_ = QString::fromStdString(settings.broker.Text());
  publisher_->ChangeSettings(std::move(settings));
}

void PublishingLink::Sample(const PresentedSample& sample) {
  PublishedReading reading;
  reading.time = sample.time;
  reading.count = sample.count;
  reading.reading = sample.reading;
  reading.value = sample.value;
  // A reading that is no temperature carries no alarm, whatever the display still shows.
  if (sample.alarm) reading.alarm = *sample.alarm;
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

void PublishingLink::PublishingNote(const std::string& message) {
  std::fprintf(stderr, "templogger: %s\n", message.c_str());
}

void PublishingLink::Tell(Caption caption) {
  {
    std::lock_guard lock(mutex_);
    // Only the latest state is kept: Trouble followed by Clear before the window runs shows just
    // Clear.
    pending_ = caption;
  }
  // Waking comes after the store, or the window could drain the wake and still find Unchanged.
  wake_.Wake();
}

void PublishingLink::ShowPending() {
  // Draining comes first: a Tell arriving after it wakes the window again, at worst for a run that
  // finds Unchanged. Draining after the swap could swallow that wake and leave its caption
  // unshown.
  wake_.Drain();
  Caption caption = Caption::Unchanged;
  {
    std::lock_guard lock(mutex_);
    // The swap leaves Unchanged behind, and showTrouble_ runs after the lock is released, so the
    // publisher's thread never waits on the window's drawing.
    std::swap(caption, pending_);
  }
  if (caption == Caption::Trouble)
    showTrouble_(QStringLiteral("readings not reaching the MQTT broker"));
  if (caption == Caption::Clear) showTrouble_(QString());
}

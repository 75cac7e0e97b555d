// The window's side of publishing readings to a broker: tells the publisher what the window
// sees (the meter found and measuring, a hold, each sample with the alarm it raised) and shows
// what the publisher tells of the broker: on standard error, and in the caption while the
// trouble lasts.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

#include "core/PresentedSample.h"
#include "core/WakeChannel.h"
#include "publish/PublishListener.h"
#include "publish/PublishSettings.h"

class MqttPublisher;
class QSocketNotifier;

class PublishingLink : public QObject, public PublishListener {
  Q_OBJECT

 public:
  // `showTrouble` gets a short word for the caption while the broker is in trouble, and an
  // empty text once it is over.
  PublishingLink(PublishSettings settings, std::function<void(const QString&)> showTrouble,
                 QObject* parent = nullptr);
  ~PublishingLink() override;

  void MeasuringStarted(const std::string& port, const std::string& model, bool held = false);
  void MeasuringHeld(bool held);
  // New options: the readings waiting for the broker are kept and go where they now say.
  void ChangeSettings(PublishSettings settings);
  // A sample of the cycle as the window hands it out, with the alarm level it shows for it.
  void Sample(const PresentedSample& sample);

  MqttPublisher& Publisher() { return *publisher_; }
  // The broker readings go to: "mqtt://host:1883".
  QString BrokerText() const { return broker_; }

  // Told on the publisher's thread; shown on the window's.
  void PublishingTrouble(const std::string& message) override;
  void PublishingRecovered(const std::string& message) override;
  void PublishingNote(const std::string& message) override;

 private:
  enum class Caption { Unchanged, Trouble, Clear };

  std::function<void(const QString&)> showTrouble_;
  QString broker_;
  // The publisher's thread leaves the caption's latest state here and wakes the window through
  // a WakeChannel, as the acquisition worker does: no Qt call is made off the window's thread.
  std::mutex mutex_;
  Caption pending_ = Caption::Unchanged;
  WakeChannel wake_{"publisher's"};
  QSocketNotifier* wakeNotifier_ = nullptr;
  std::unique_ptr<MqttPublisher> publisher_;

  void Tell(Caption caption);
  void ShowPending();
};

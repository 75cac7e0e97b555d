// The Options dialog: whether alarms are sent to the desktop as notifications, whether a sound
// repeats while an alarm lasts, and after how many minutes a silent meter is told; and the MQTT
// broker the readings are published to.
#pragma once

#include <QDialog>

#include "notify/AlarmOptions.h"
#include "publish/PublishOptions.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

class OptionsDialog : public QDialog {
 public:
  OptionsDialog(const AlarmOptions& options, const PublishOptions& publish,
                QWidget* parent = nullptr);

  // The choices as the dialog shows them now.
  AlarmOptions Chosen() const;
  PublishOptions ChosenPublishing() const;

  QCheckBox* Notifications() const { return notifications_; }
  QCheckBox* Sound() const { return sound_; }
  QSpinBox* SilenceMinutes() const { return silenceMinutes_; }
  QLineEdit* Broker() const { return broker_; }
  QLineEdit* CaFile() const { return caFile_; }
  QLineEdit* TopicPrefix() const { return prefix_; }
  QSpinBox* QueueSize() const { return queue_; }
  QCheckBox* HomeAssistant() const { return homeAssistant_; }
  QLineEdit* User() const { return user_; }
  QLineEdit* Password() const { return password_; }

 private:
  QCheckBox* notifications_;
  QCheckBox* sound_;
  QSpinBox* silenceMinutes_;
  QLineEdit* broker_;
  QLineEdit* caFile_;
  QLineEdit* prefix_;
  QSpinBox* queue_;
  QCheckBox* homeAssistant_;
  QLineEdit* user_;
  QLineEdit* password_;
};

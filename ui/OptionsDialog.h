// The Options dialog: whether alarms are sent to the desktop as notifications, whether a sound
// repeats while an alarm lasts, and after how many minutes a silent meter is told; and the MQTT
// broker the readings are published to. OK takes the broker's options only once they can be
// used: what is wrong is said under its field, which takes the focus, and nothing typed is lost.
// "Try the broker" connects once with what is typed and says what came of it. Under them, this
// computer's verification key for the seals of its logs.
#pragma once

#include <QDialog>
#include <memory>
#include <optional>

#include "notify/AlarmOptions.h"
#include "publish/BrokerOptionsCheck.h"
#include "publish/CommandLineBroker.h"
#include "publish/PublishOptions.h"

class BrokerTryButton;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class SealKeyRow;
class UserDialogs;

class OptionsDialog : public QDialog {
 public:
  // `publish` are the options in force; the address and CA file that `given` names came from
  // the command line and are shown as such, not to be changed here. `dialogs` asks where the
  // verification key is exported to (the toolkit's dialogs when not given).
  OptionsDialog(const AlarmOptions& options, const PublishOptions& publish,
                const CommandLineBroker& given = {}, QWidget* parent = nullptr,
                UserDialogs* dialogs = nullptr);
  ~OptionsDialog() override;

  // The choices as the dialog shows them now.
  AlarmOptions Chosen() const;
  PublishOptions ChosenPublishing() const;

  // Closes the dialog as accepted once the broker's options can be used; else shows why.
  void accept() override;
  // A try of the broker under way is abandoned as the dialog closes, however it closes.
  void done(int result) override;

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
  // The note that the broker was given on the command line; shown only then.
  QLabel* CommandLineNote() const { return commandLineNote_; }
  // What is wrong with the field's text, under the field; shown only then.
  QLabel* Problem(BrokerField field) const;
  // "Try the broker", and the line under the broker's field that says what came of it.
  BrokerTryButton* TryBroker() const { return tryBroker_; }
  // The verification key, with Copy and Export….
  SealKeyRow* SealKey() const { return sealKey_; }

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
  QLabel* commandLineNote_;
  QLabel* brokerProblem_;
  QLabel* caFileProblem_;
  QLabel* prefixProblem_;
  QFormLayout* mqttForm_ = nullptr;
  BrokerTryButton* tryBroker_ = nullptr;
  std::unique_ptr<UserDialogs> ownDialogs_;
  SealKeyRow* sealKey_ = nullptr;

  QLineEdit* Field(BrokerField field) const;
  // Whether the broker's options `typed` can be used; if not, what is wrong is shown under its
  // field, which takes the focus. What the command line gave is let through: it cannot be
  // mended here.
  bool CheckTyped(const PublishOptions& typed);
  // The settings to try the broker with, or nothing when what is typed cannot be used.
  std::optional<PublishSettings> SettingsToTry();
  // Shows `problem` under its field, or no problem at all when there is none.
  void Show(const std::optional<BrokerProblem>& problem);
  // Tall enough for every message shown at the dialog's width.
  void FitHeight();
};

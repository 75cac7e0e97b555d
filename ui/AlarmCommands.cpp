// The window's side of the alarm's notifications: the watch that sends them, the sound, and
// the Options menu, placed after Help, that sets both (and hands the broker's options on).
#include <QMenu>
#include <QMenuBar>

#include "notify/AlarmWatch.h"
#include "notify/DesktopNotifier.h"
#include "publish/PublishOptions.h"
#include "ui/AlarmSound.h"
#include "ui/OptionsDialog.h"
#include "ui/RS_23.h"
#include "ui/UserDialogs.h"

void TForm1::CreateAlarmNotices() {
  alarmWatch_ = new AlarmWatch(clock_, std::make_unique<DesktopNotifier>(), *eventsWriter_, this);
  alarmSound_ = new AlarmSound([this] { dialogs_.Beep(); }, this);
  alarmWatch_->OnAlarmChange([this](bool on) {
    alarmSound_->AlarmChanged(on);
    acknowledgeItem_->setEnabled(alarmSound_->Sounding());
  });

  QMenu* options = MainMenu1->addMenu(QStringLiteral("Options"));
  optionsItem_ = options->addAction(QStringLiteral("Options..."));
  acknowledgeItem_ = options->addAction(QStringLiteral("Acknowledge alarm"));
  acknowledgeItem_->setEnabled(false);
  connect(optionsItem_, &QAction::triggered, this, [this] { Guarded([this] { OptionsClick(); }); });
  connect(acknowledgeItem_, &QAction::triggered, this,
          [this] { Guarded([this] { AcknowledgeAlarmClick(); }); });

  const AlarmOptions chosen = LoadAlarmOptions();
  alarmWatch_->SetOptions(chosen);
  alarmSound_->SetEnabled(chosen.sound);
}

void TForm1::OptionsClick() {
  const PublishOptions saved = LoadPublishOptions();
  // The dialog shows what is in force: a broker given on the command line in the file's place.
  const PublishOptions inForce = WithCommandLineBroker(saved, commandLineBroker_);
  OptionsDialog dialog(alarmWatch_->Options(), inForce, commandLineBroker_, this, &dialogs_);
  if (dialog.exec() != QDialog::Accepted) return;
  const AlarmOptions chosen = dialog.Chosen();
  if (const ConfigTrouble trouble = SaveAlarmOptions(chosen)) {
    dialogs_.Error(this, QStringLiteral("The alarm options could not be kept: ") +
                             QString::fromStdString(trouble.Sentence()) +
                             QStringLiteral(". They apply until the program ends."));
  }
  alarmWatch_->SetOptions(chosen);
  alarmSound_->SetEnabled(chosen.sound);
  acknowledgeItem_->setEnabled(alarmSound_->Sounding());

  ApplyPublishOptions(dialog.ChosenPublishing(), saved, inForce);
}

void TForm1::AcknowledgeAlarmClick() {
  alarmSound_->Acknowledge();
  acknowledgeItem_->setEnabled(false);
}

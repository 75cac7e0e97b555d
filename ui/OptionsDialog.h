// The Options dialog: whether alarms are sent to the desktop as notifications, whether a sound
// repeats while an alarm lasts, and after how many minutes a silent meter is told.
#pragma once

#include <QDialog>

#include "notify/AlarmOptions.h"

class QCheckBox;
class QSpinBox;

class OptionsDialog : public QDialog {
 public:
  OptionsDialog(const AlarmOptions& options, QWidget* parent = nullptr);

  // The choices as the dialog shows them now.
  AlarmOptions Chosen() const;

  QCheckBox* Notifications() const { return notifications_; }
  QCheckBox* Sound() const { return sound_; }
  QSpinBox* SilenceMinutes() const { return silenceMinutes_; }

 private:
  QCheckBox* notifications_;
  QCheckBox* sound_;
  QSpinBox* silenceMinutes_;
};

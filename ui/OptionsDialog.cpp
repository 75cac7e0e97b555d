// The Options dialog's fields and buttons.
#include "ui/OptionsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

OptionsDialog::OptionsDialog(const AlarmOptions& options, QWidget* parent)
    : QDialog(parent),
      notifications_(new QCheckBox(QStringLiteral("Desktop &notifications of alarms"), this)),
      sound_(new QCheckBox(QStringLiteral("&Sound while an alarm lasts"), this)),
      silenceMinutes_(new QSpinBox(this)) {
  setWindowTitle(QStringLiteral("Options"));
  notifications_->setChecked(options.notifications);
  sound_->setChecked(options.sound);
  sound_->setToolTip(QStringLiteral("Repeats until Options > Acknowledge alarm"));
  silenceMinutes_->setRange(kMinSilenceMinutes, kMaxSilenceMinutes);
  silenceMinutes_->setSuffix(QStringLiteral(" min"));
  silenceMinutes_->setValue(options.silenceMinutes);

  auto* form = new QFormLayout;
  form->addRow(notifications_);
  form->addRow(sound_);
  form->addRow(QStringLiteral("Notify of a silent &meter after"), silenceMinutes_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

AlarmOptions OptionsDialog::Chosen() const {
  AlarmOptions options;
  options.notifications = notifications_->isChecked();
  options.sound = sound_->isChecked();
  options.silenceMinutes = silenceMinutes_->value();
  return options;
}

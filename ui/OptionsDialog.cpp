// The Options dialog's fields and buttons.
#include "ui/OptionsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "publish/MqttTopics.h"

OptionsDialog::OptionsDialog(const AlarmOptions& options, const PublishOptions& publish,
                             QWidget* parent)
    : QDialog(parent),
      notifications_(new QCheckBox(QStringLiteral("Desktop &notifications of alarms"), this)),
      sound_(new QCheckBox(QStringLiteral("&Sound while an alarm lasts"), this)),
      silenceMinutes_(new QSpinBox(this)),
      broker_(new QLineEdit(QString::fromStdString(publish.url), this)),
      caFile_(new QLineEdit(QString::fromStdString(publish.caFile), this)),
      prefix_(new QLineEdit(QString::fromStdString(publish.prefix), this)),
      queue_(new QSpinBox(this)),
      homeAssistant_(new QCheckBox(QStringLiteral("Announce the sensor to &Home Assistant"), this)),
      user_(new QLineEdit(QString::fromStdString(publish.user), this)),
      password_(new QLineEdit(QString::fromStdString(publish.password), this)) {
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

  broker_->setPlaceholderText(QStringLiteral("none; mqtt://host:1883 or mqtts://host:8883"));
  caFile_->setPlaceholderText(QStringLiteral("the system's CAs"));
  prefix_->setPlaceholderText(QString::fromStdString(DefaultTopicPrefix()));
  queue_->setRange(10, 10'000'000);
  queue_->setGroupSeparatorShown(true);
  queue_->setSuffix(QStringLiteral(" readings"));
  queue_->setValue(static_cast<int>(publish.queueCapacity));
  queue_->setToolTip(
      QStringLiteral("Readings kept for a broker that is away; the oldest go first "
                     "when it is full (the log keeps them all)"));
  homeAssistant_->setChecked(publish.homeAssistant);
  user_->setPlaceholderText(QStringLiteral("or TEMPLOGGER_MQTT_USER"));
  password_->setEchoMode(QLineEdit::Password);
  password_->setPlaceholderText(QStringLiteral("or TEMPLOGGER_MQTT_PASSWORD"));
  auto* mqtt = new QGroupBox(QStringLiteral("Publish readings to an MQTT broker"), this);
  auto* mqttForm = new QFormLayout(mqtt);
  mqttForm->addRow(QStringLiteral("&Broker"), broker_);
  mqttForm->addRow(QStringLiteral("&CA file"), caFile_);
  mqttForm->addRow(QStringLiteral("&Topic prefix"), prefix_);
  mqttForm->addRow(QStringLiteral("&Queue"), queue_);
  mqttForm->addRow(homeAssistant_);
  mqttForm->addRow(QStringLiteral("&User"), user_);
  mqttForm->addRow(QStringLiteral("&Password"), password_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(mqtt);
  layout->addWidget(buttons);
}

AlarmOptions OptionsDialog::Chosen() const {
  AlarmOptions options;
  options.notifications = notifications_->isChecked();
  options.sound = sound_->isChecked();
  options.silenceMinutes = silenceMinutes_->value();
  return options;
}

PublishOptions OptionsDialog::ChosenPublishing() const {
  PublishOptions options;
  options.url = broker_->text().trimmed().toStdString();
  options.caFile = caFile_->text().trimmed().toStdString();
  options.prefix = prefix_->text().trimmed().toStdString();
  options.queueCapacity = static_cast<std::size_t>(queue_->value());
  options.homeAssistant = homeAssistant_->isChecked();
  options.user = user_->text().toStdString();
  options.password = password_->text().toStdString();
  return options;
}

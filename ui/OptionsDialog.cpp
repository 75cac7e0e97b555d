// The Options dialog's fields and buttons.
#include "ui/OptionsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <variant>

#include "publish/MqttTopics.h"
#include "ui/BrokerTryButton.h"
#include "ui/SealKeyRow.h"
#include "ui/UnbrokenAddresses.h"
#include "ui/UserDialogs.h"

namespace {

QLabel* ProblemLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  // Red, dark enough on a light window and bright enough on a dark one.
  label->setStyleSheet(QStringLiteral("color: #d33c3c"));
  return label;
}

// Wide enough that its placeholder is read whole, not cut off at the field's end.
void FitPlaceholder(QLineEdit* edit) {
  // The font is the one the style sheets give it (the window's), known once polished.
  edit->ensurePolished();
  const QFontMetrics metrics = edit->fontMetrics();
  const int around = edit->sizeHint().width() - metrics.horizontalAdvance(QLatin1Char('x')) * 17;
  // Measured to the fraction of a pixel and rounded up: glyphs' advances are not whole pixels,
  // and a text a fraction too wide loses its last letter.
  const double text = QFontMetricsF(edit->font()).horizontalAdvance(edit->placeholderText());
  edit->setMinimumWidth(around + static_cast<int>(std::ceil(text)));
}

}  // namespace

OptionsDialog::OptionsDialog(const AlarmOptions& options, const PublishOptions& publish,
                             const CommandLineBroker& given, QWidget* parent, UserDialogs* dialogs)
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
      password_(new QLineEdit(QString::fromStdString(publish.password), this)),
      commandLineNote_(new QLabel(this)),
      brokerProblem_(ProblemLabel(this)),
      caFileProblem_(ProblemLabel(this)),
      prefixProblem_(ProblemLabel(this)) {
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

  // The command line's broker is in force for this run whatever is chosen here, and the
  // options file keeps its own: shown, and not to be typed over.
  broker_->setReadOnly(given.GivesAddress());
  caFile_->setReadOnly(given.GivesCaFile());
  commandLineNote_->setText(
      given.GivesAddress()
          ? QStringLiteral("Given on the command line (--mqtt) for this run; not kept")
          : QStringLiteral("CA file given on the command line (--mqtt-cafile) for this run; "
                           "not kept"));
  commandLineNote_->setWordWrap(true);

  auto* mqtt = new QGroupBox(QStringLiteral("Publish readings to an MQTT broker"), this);
  mqttForm_ = new QFormLayout(mqtt);
  tryBroker_ = new BrokerTryButton(
      mqtt, [this] { return SettingsToTry(); },
      [this] {
        mqttForm_->setRowVisible(tryBroker_->Said(), !tryBroker_->Said()->text().isEmpty());
        FitHeight();
      });
  auto* brokerRow = new QHBoxLayout;
  brokerRow->addWidget(broker_, 1);
  brokerRow->addWidget(tryBroker_->Button());
  auto* brokerLabel = new QLabel(QStringLiteral("&Broker"), mqtt);
  brokerLabel->setBuddy(broker_);
  mqttForm_->addRow(brokerLabel, brokerRow);
  mqttForm_->addRow(QString(), brokerProblem_);
  mqttForm_->addRow(QString(), tryBroker_->Said());
  mqttForm_->addRow(QStringLiteral("&CA file"), caFile_);
  mqttForm_->addRow(QString(), caFileProblem_);
  mqttForm_->addRow(QString(), commandLineNote_);
  mqttForm_->addRow(QStringLiteral("&Topic prefix"), prefix_);
  mqttForm_->addRow(QString(), prefixProblem_);
  mqttForm_->addRow(QStringLiteral("&Queue"), queue_);
  mqttForm_->addRow(homeAssistant_);
  mqttForm_->addRow(QStringLiteral("&User"), user_);
  mqttForm_->addRow(QStringLiteral("&Password"), password_);
  mqttForm_->setRowVisible(commandLineNote_, given.Given());
  mqttForm_->setRowVisible(tryBroker_->Said(), false);
  tryBroker_->SetBrokerNamed(!broker_->text().trimmed().isEmpty());
  connect(broker_, &QLineEdit::textChanged, this,
          [this](const QString& text) { tryBroker_->SetBrokerNamed(!text.trimmed().isEmpty()); });
  for (const BrokerField field : {BrokerField::Address, BrokerField::CaFile, BrokerField::Prefix}) {
    // A problem is over once its field is typed into again.
    connect(Field(field), &QLineEdit::textEdited, this,
            [this, field] { mqttForm_->setRowVisible(Problem(field), false); });
  }
  if (dialogs == nullptr) {
    ownDialogs_ = std::make_unique<QtUserDialogs>();
    dialogs = ownDialogs_.get();
  }
  sealKey_ = new SealKeyRow(*dialogs, [this] { FitHeight(); }, this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(mqtt);
  layout->addWidget(sealKey_);
  // What Copy and Export… did, in the room beside OK and Cancel rather than on a row of its own.
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(sealKey_->Said(), 1);
  bottom->addWidget(buttons);
  layout->addLayout(bottom);
  for (QLineEdit* edit : {broker_, caFile_, prefix_, user_, password_}) FitPlaceholder(edit);

  // Options read from the file that cannot be used (a prefix with a wildcard) are shown with
  // what is wrong at once: they are why nothing is published.
  Show(CheckBrokerOptions(ChosenPublishing()));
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

OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::accept() {
  if (CheckTyped(ChosenPublishing())) QDialog::accept();
}

void OptionsDialog::done(int result) {
  tryBroker_->Abandon();
  QDialog::done(result);
}

std::optional<PublishSettings> OptionsDialog::SettingsToTry() {
  PublishOptions typed = ChosenPublishing();
  // The topics' prefix has no part in a connection: a try need not wait for it to be mended.
  typed.prefix.clear();
  if (!CheckTyped(typed)) return std::nullopt;
  // What the command line gave may be wrong all the same (a CA file deleted since): said under
  // the broker, as it cannot be mended here.
  std::variant<PublishSettings, std::string> settings = PublishSettingsOf(typed);
  if (const auto* why = std::get_if<std::string>(&settings)) {
    Show(BrokerProblem{BrokerField::Address, "not tried: " + *why});
    return std::nullopt;
  }
  return std::get<PublishSettings>(std::move(settings));
}

bool OptionsDialog::CheckTyped(const PublishOptions& typed) {
  std::optional<BrokerProblem> problem = CheckBrokerOptions(typed);
  // A CA file from the command line stays: it is the broker typed here that must go with it.
  if (problem && problem->field == BrokerField::CaFile && caFile_->isReadOnly() &&
      !broker_->isReadOnly()) {
    problem->field = BrokerField::Address;
  }
  // What the command line gave cannot be mended here; the window says it if it is still wrong.
  if (problem && !Field(problem->field)->isReadOnly()) {
    Show(problem);
    Field(problem->field)->setFocus(Qt::OtherFocusReason);
    return false;
  }
  return true;
}

QLabel* OptionsDialog::Problem(BrokerField field) const {
  switch (field) {
    case BrokerField::Address:
      return brokerProblem_;
    case BrokerField::CaFile:
      return caFileProblem_;
    case BrokerField::Prefix:
      break;
  }
  return prefixProblem_;
}

QLineEdit* OptionsDialog::Field(BrokerField field) const {
  switch (field) {
    case BrokerField::Address:
      return broker_;
    case BrokerField::CaFile:
      return caFile_;
    case BrokerField::Prefix:
      break;
  }
  return prefix_;
}

void OptionsDialog::Show(const std::optional<BrokerProblem>& problem) {
  for (const BrokerField field : {BrokerField::Address, BrokerField::CaFile, BrokerField::Prefix}) {
    const bool shown = problem && problem->field == field;
    if (shown) Problem(field)->setText(WithUnbrokenAddresses(problem->message));
    mqttForm_->setRowVisible(Problem(field), shown);
  }
  FitHeight();
}

void OptionsDialog::FitHeight() {
  // Tall enough for the whole message at the dialog's width: a wrapped label does not make a
  // shown window grow by itself, and its last lines would be cut off. Before it is shown, the
  // dialog takes its size from its layout as it opens.
  if (!isVisible()) return;
  layout()->activate();
  const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                   : layout()->totalSizeHint().height();
  resize(width(), std::max(height, layout()->totalMinimumSize().height()));
}

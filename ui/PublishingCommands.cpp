// Publishing readings to an MQTT broker from the window: started from the command line or the
// Options dialog, changed or stopped when the broker's options change.
#include <variant>

#include "core/AcquisitionWorker.h"
#include "publish/PublishOptions.h"
#include "ui/PublishingLink.h"
#include "ui/RS_23.h"
#include "ui/UserDialogs.h"

void TForm1::StartPublishing(PublishSettings settings) {
  publishing_ =
      std::make_unique<PublishingLink>(std::move(settings), [this](const QString& trouble) {
        title_.publishTrouble = trouble;
        ShowCaption();
      });
  // Started while measuring already (the options changed): this meter, from now on.
  if (session_.Worker()) {
    publishing_->MeasuringStarted(meterPort_, meterModel_,
                                  session_.State() == MeasurementState::Holding);
  }
}

void TForm1::ApplyPublishOptions(const PublishOptions& publish, const PublishOptions& saved,
                                 const PublishOptions& inForce) {
  // The broker's options take effect at once, when they have changed or were not in force.
  const PublishOptions toKeep = WithoutCommandLineBroker(publish, saved, commandLineBroker_);
  if (publish == inForce && toKeep == saved && (publishing_ || publish.url.empty())) return;
  std::variant<PublishSettings, std::string> settings = std::string();
  if (!publish.url.empty()) {
    // The dialog has checked what it let the user change; what the command line gave may have
    // gone since (a CA file deleted).
    settings = PublishSettingsOf(publish);
    if (const auto* why = std::get_if<std::string>(&settings)) {
      dialogs_.Error(this, QStringLiteral("The MQTT options were not changed: ") +
                               QString::fromStdString(*why) + QLatin1Char('.'));
      return;
    }
  }
  // The command line's broker is this run's only: the file keeps its own.
  if (toKeep != saved) {
    if (const ConfigTrouble trouble = SavePublishOptions(toKeep)) {
      dialogs_.Error(this, QStringLiteral("The MQTT options could not be kept: ") +
                               QString::fromStdString(trouble.Sentence()) +
                               QStringLiteral(". They apply until the program ends."));
    }
  }
  if (publish.url.empty()) {
    publishing_.reset();
    title_.publishTrouble.clear();
    ShowCaption();
  } else if (publishing_) {
    // The readings still waiting for the broker go to the new one: none is lost to a change.
    publishing_->ChangeSettings(std::get<PublishSettings>(std::move(settings)));
  } else {
    StartPublishing(std::get<PublishSettings>(std::move(settings)));
  }
}

// Reading and storing the alarm options with QSettings.
#include "notify/AlarmOptions.h"

#include <QSettings>
#include <algorithm>

namespace {

QSettings OptionsSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("templogger"),
                   QStringLiteral("options"));
}

const QString kNotifications = QStringLiteral("alarm/notifications");
const QString kSound = QStringLiteral("alarm/sound");
const QString kSilenceMinutes = QStringLiteral("alarm/silenceMinutes");

}  // namespace

AlarmOptions LoadAlarmOptions() {
  const QSettings settings = OptionsSettings();
  const AlarmOptions defaults;
  AlarmOptions options;
  options.notifications = settings.value(kNotifications, defaults.notifications).toBool();
  options.sound = settings.value(kSound, defaults.sound).toBool();
  bool number = false;
  const int minutes = settings.value(kSilenceMinutes, defaults.silenceMinutes).toInt(&number);
  options.silenceMinutes = number ? std::clamp(minutes, kMinSilenceMinutes, kMaxSilenceMinutes)
                                  : defaults.silenceMinutes;
  return options;
}

void SaveAlarmOptions(const AlarmOptions& options) {
  QSettings settings = OptionsSettings();
  settings.setValue(kNotifications, options.notifications);
  settings.setValue(kSound, options.sound);
  settings.setValue(kSilenceMinutes, options.silenceMinutes);
}

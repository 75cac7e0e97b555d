// Reading and storing the alarm options.
#include "notify/AlarmOptions.h"

#include <algorithm>

namespace {

// Loads and stores three alarm options through one ConfigFile, built on first use and shared by
// all the functions here. Loading and saving use the same key constants, so what is saved is found
// again, and a key not in the file takes its default from a freshly built AlarmOptions.
const ConfigFile& OptionsFile() {
  static const ConfigFile file("options");
  return file;
}

const QString kNotifications = QStringLiteral("alarm/notifications");
const QString kSound = QStringLiteral("alarm/sound");
const QString kSilenceMinutes = QStringLiteral("alarm/silenceMinutes");

}  // namespace

std::string AlarmOptionsFile() { return OptionsFile().Path(); }

AlarmOptions LoadAlarmOptions() {
  ConfigTrouble trouble;
  const QVariantMap settings = OptionsFile().Load(trouble);
  if (trouble) TellOnce(trouble, "it is left alone and the alarm options are the defaults");
  const AlarmOptions defaults;
  AlarmOptions options;
  options.notifications = settings.value(kNotifications, defaults.notifications).toBool();
  options.sound = settings.value(kSound, defaults.sound).toBool();
  // Tells text that is no number from a real 0: "abc" gives the default, while 0 is raised to 1
  // and 5000 lowered to 1440.
  bool number = false;
  const int minutes = settings.value(kSilenceMinutes, defaults.silenceMinutes).toInt(&number);
  options.silenceMinutes = number ? std::clamp(minutes, kMinSilenceMinutes, kMaxSilenceMinutes)
                                  : defaults.silenceMinutes;
  return options;
}

ConfigTrouble SaveAlarmOptions(const AlarmOptions& options) {
  return OptionsFile().Save({{kNotifications, options.notifications},
                             {kSound, options.sound},
                             {kSilenceMinutes, options.silenceMinutes}});
}

// Reading and storing the publishing options.
#include "publish/PublishOptions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <cstdlib>

#include "publish/BrokerOptionsCheck.h"

namespace {

const QString kUrl = QStringLiteral("mqtt/url");
const QString kCaFile = QStringLiteral("mqtt/caFile");
const QString kPrefix = QStringLiteral("mqtt/prefix");
const QString kQueue = QStringLiteral("mqtt/queueSize");
const QString kHomeAssistant = QStringLiteral("mqtt/homeAssistant");
const QString kUser = QStringLiteral("mqtt/user");
const QString kPassword = QStringLiteral("mqtt/password");

constexpr std::size_t kLeastQueue = 10;
constexpr std::size_t kMostQueue = 10'000'000;

QSettings OptionsSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("templogger"),
                   QStringLiteral("mqtt"));
}

std::string Text(const QSettings& settings, const QString& key) {
  return settings.value(key).toString().toStdString();
}

}  // namespace

std::string PublishOptionsFile() { return OptionsSettings().fileName().toStdString(); }

PublishOptions LoadPublishOptions() {
  const QSettings settings = OptionsSettings();
  PublishOptions options;
  options.url = Text(settings, kUrl);
  options.caFile = Text(settings, kCaFile);
  options.prefix = Text(settings, kPrefix);
  bool number = false;
  const qulonglong queue = settings.value(kQueue).toULongLong(&number);
  if (number) options.queueCapacity = std::clamp<std::size_t>(queue, kLeastQueue, kMostQueue);
  options.homeAssistant = settings.value(kHomeAssistant, false).toBool();
  options.user = Text(settings, kUser);
  options.password = Text(settings, kPassword);
  return options;
}

bool SavePublishOptions(const PublishOptions& options) {
  // Made private before anything is written to it, and written in place: a temporary file
  // beside it would be readable by others for a moment.
  const std::string path = PublishOptionsFile();
  QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool privateFile = ::fchmod(fd, 0600) == 0;
  ::close(fd);
  if (!privateFile) return false;
  QSettings settings = OptionsSettings();
  settings.setAtomicSyncRequired(false);
  settings.setValue(kUrl, QString::fromStdString(options.url));
  settings.setValue(kCaFile, QString::fromStdString(options.caFile));
  settings.setValue(kPrefix, QString::fromStdString(options.prefix));
  settings.setValue(kQueue, static_cast<qulonglong>(options.queueCapacity));
  settings.setValue(kHomeAssistant, options.homeAssistant);
  settings.setValue(kUser, QString::fromStdString(options.user));
  settings.setValue(kPassword, QString::fromStdString(options.password));
  settings.sync();
  return settings.status() == QSettings::NoError;
}

std::variant<PublishSettings, std::string> PublishSettingsOf(const PublishOptions& options) {
  if (options.url.empty()) return std::string("no broker is named; write mqtt://host:port");
  if (auto problem = CheckBrokerOptions(options)) return std::move(problem->message);
  PublishSettings settings;
  settings.broker = std::get<BrokerAddress>(ParseBrokerAddress(options.url));
  settings.caFile = options.caFile;
  settings.prefix = options.prefix;
  settings.queueCapacity = options.queueCapacity;
  settings.homeAssistant = options.homeAssistant;
  settings.user = options.user;
  settings.password = options.password;
  if (const char* user = std::getenv("TEMPLOGGER_MQTT_USER"); user && *user) settings.user = user;
  if (const char* password = std::getenv("TEMPLOGGER_MQTT_PASSWORD"); password && *password) {
    settings.password = password;
  }
  return settings;
}

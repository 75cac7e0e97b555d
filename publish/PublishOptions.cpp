// Reading and storing the publishing options.
#include "publish/PublishOptions.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "publish/BrokerOptionsCheck.h"

namespace {

// Loading and saving share these keys. Renaming one leaves the value stored under the old name
// unread, and its option falls back to the default.
const QString kUrl = QStringLiteral("mqtt/url");
const QString kCaFile = QStringLiteral("mqtt/caFile");
const QString kPrefix = QStringLiteral("mqtt/prefix");
const QString kQueue = QStringLiteral("mqtt/queueSize");
const QString kHomeAssistant = QStringLiteral("mqtt/homeAssistant");
const QString kUser = QStringLiteral("mqtt/user");
const QString kPassword = QStringLiteral("mqtt/password");

constexpr std::size_t kLeastQueue = 10;
constexpr std::size_t kMostQueue = 10'000'000;

// It may hold a password: made for its owner alone, never wider for a moment.
const ConfigFile& OptionsFile() {
  // Built on the first call and shared by loading, saving and the path query, so all three use the
  // same file and mode.
  static const ConfigFile file("mqtt", 0600);
  return file;
}

// A missing key yields an invalid QVariant, which reads as empty text, so an absent option and an
// empty one look the same.
std::string Text(const QVariantMap& settings, const QString& key) {
  return settings.value(key).toString().toStdString();
}

}  // namespace

std::string PublishOptionsFile() { return OptionsFile().Path(); }

PublishOptions LoadPublishOptions() {
  ConfigTrouble trouble;
  const QVariantMap settings = OptionsFile().Load(trouble);
  // Trouble does not end the load: keys missing from the map still become empty text, false or the
  // default capacity below.
  if (trouble) {
    TellOnce(trouble,
             "it is left alone, and readings are published only to a broker named with --mqtt");
  }
  PublishOptions options;
  options.url = Text(settings, kUrl);
  options.caFile = Text(settings, kCaFile);
  options.prefix = Text(settings, kPrefix);
  bool number = false;
  const qulonglong queue = settings.value(kQueue).toULongLong(&number);
  // A stored 5 becomes 10 and 20,000,000 becomes 10,000,000; a missing or non-numeric value keeps
  // kDefaultQueueCapacity.
  if (number) options.queueCapacity = std::clamp<std::size_t>(queue, kLeastQueue, kMostQueue);
  options.homeAssistant = settings.value(kHomeAssistant, false).toBool();
  options.user = Text(settings, kUser);
  options.password = Text(settings, kPassword);
  return options;
}

// The capacity is written as given; the limits apply when it is next loaded.
ConfigTrouble SavePublishOptions(const PublishOptions& options) {
  return OptionsFile().Save({{kUrl, QString::fromStdString(options.url)},
                             {kCaFile, QString::fromStdString(options.caFile)},
                             {kPrefix, QString::fromStdString(options.prefix)},
                             {kQueue, static_cast<qulonglong>(options.queueCapacity)},
                             {kHomeAssistant, options.homeAssistant},
                             {kUser, QString::fromStdString(options.user)},
                             {kPassword, QString::fromStdString(options.password)}});
}

std::variant<PublishSettings, std::string> PublishSettingsOf(const PublishOptions& options) {
  // An empty url is valid in stored options, where it means no publishing, but cannot make
  // settings.
  if (options.url.empty()) return std::string("no broker is named; write mqtt://host:port");
  if (auto problem = CheckBrokerOptions(options)) return std::move(problem->message);
  PublishSettings settings;
  // std::get throws if the parse gave no address, so this relies on the check above having
  // returned first.
  settings.broker = std::get<BrokerAddress>(ParseBrokerAddress(options.url));
  settings.caFile = options.caFile;
  settings.prefix = options.prefix;
  settings.queueCapacity = options.queueCapacity;
  settings.homeAssistant = options.homeAssistant;
  settings.user = options.user;
  settings.password = options.password;
  // A variable set to nothing counts as unset. Each overrides its stored value separately, and
  // only in the returned settings, so options stays unchanged.
  if (const char* user = std::getenv("TEMPLOGGER_MQTT_USER"); user && *user) settings.user = user;
  if (const char* password = std::getenv("TEMPLOGGER_MQTT_PASSWORD"); password && *password) {
    settings.password = password;
  }
  return settings;
}

// The publishing options, kept in the user's configuration folder
// (~/.config/templogger/mqtt.conf, core/ConfigFile.h), never in the settings file beside the
// log. That file may hold a password, so it is the owner's alone to read (mode 0600), from the
// moment each save makes it.
#pragma once

#include <cstddef>
#include <string>
#include <variant>

#include "core/ConfigFile.h"
#include "publish/PublishSettings.h"

struct PublishOptions {
  std::string url;  // empty: readings are not published
  std::string caFile;
  std::string prefix;  // empty: DefaultTopicPrefix()
  std::size_t queueCapacity = kDefaultQueueCapacity;
  bool homeAssistant = false;
  std::string user;
  std::string password;

  bool operator==(const PublishOptions&) const = default;
};

// The stored options. A file that cannot be read (a link, a named pipe) is left alone, the
// defaults apply, and standard error says so, once.
PublishOptions LoadPublishOptions();
// Stores the options, the file replaced whole; what failed when it was left as it was.
ConfigTrouble SavePublishOptions(const PublishOptions& options);
// The options file's path.
std::string PublishOptionsFile();

// The publisher's settings from `options`, the user name and password taken from
// TEMPLOGGER_MQTT_USER and TEMPLOGGER_MQTT_PASSWORD when set; or why they are no settings, as
// CheckBrokerOptions says it. A password thus leaves only over TLS, or over a plain mqtt://
// address with no CA file named.
std::variant<PublishSettings, std::string> PublishSettingsOf(const PublishOptions& options);

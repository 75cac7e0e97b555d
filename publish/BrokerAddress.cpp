// Reading a broker's address.
#include "publish/BrokerAddress.h"

#include <QUrl>

std::string BrokerAddress::Text() const {
  const bool bracket = host.find(':') != std::string::npos;  // an IPv6 address
  return std::string(tls ? "mqtts://" : "mqtt://") + (bracket ? "[" + host + "]" : host) + ":" +
         std::to_string(port);
}

std::variant<BrokerAddress, std::string> ParseBrokerAddress(const std::string& url) {
  const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
  const QString scheme = parsed.scheme();
  if (!parsed.isValid() ||
      (scheme != QStringLiteral("mqtt") && scheme != QStringLiteral("mqtts"))) {
    return "'" + url + "' is no broker address; write mqtt://host:port or mqtts://host:port";
  }
  if (!parsed.userInfo().isEmpty()) {
    return std::string(
        "a user name or password in the broker's address would be seen by every "
        "user of this machine; set TEMPLOGGER_MQTT_USER and "
        "TEMPLOGGER_MQTT_PASSWORD instead");
  }
  if (parsed.host().isEmpty()) return "'" + url + "' names no broker host";
  if (!parsed.path().isEmpty() && parsed.path() != QStringLiteral("/")) {
    return "'" + url + "' has a path; a broker's address is mqtt://host:port";
  }
  BrokerAddress address;
  address.tls = scheme == QStringLiteral("mqtts");
  address.host = parsed.host().toStdString();
  address.port = parsed.port(address.tls ? 8883 : 1883);
  if (address.port <= 0 || address.port > 65535) return "'" + url + "' has no valid port";
  return address;
}

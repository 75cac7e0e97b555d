// Reading a broker's address.
#include "publish/BrokerAddress.h"

#include <QUrl>

#include "base/QuotedText.h"

namespace {

// The address quoted in a refusal, without what would give the user's password away.
std::string QuotedAddress(const std::string& url) { return Quoted(RedactedAddress(url)); }

// The port written after the host of an mqtt:// or mqtts:// address, when it is given as
// digits; -1 when none is given. Read here because the URL reader refuses a port out of range
// as a malformed address, which would not tell the user what is wrong.
long long WrittenPort(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return -1;
  std::string_view authority = url.substr(scheme + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  const std::size_t colon = authority.rfind(':');
  if (colon == std::string_view::npos || authority.find(']', colon) != std::string_view::npos) {
    return -1;
  }
  const std::string_view digits = authority.substr(colon + 1);
  if (digits.empty()) return -1;
  if (digits.size() > 9) return 1'000'000'000;  // out of range, and no overflow below
  long long port = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    port = port * 10 + (c - '0');
  }
  return port;
}

}  // namespace

std::string BrokerAddress::Text() const {
  const bool bracket = host.find(':') != std::string::npos;  // an IPv6 address
  return std::string(tls ? "mqtts://" : "mqtt://") + (bracket ? "[" + host + "]" : host) + ":" +
         std::to_string(port);
}

std::string RedactedAddress(std::string_view text) {
  const std::size_t scheme = text.find("://");
  const std::size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
  // The last '@', not the first and not only within the authority: a password may itself hold
  // '@' or '/', and hiding a little too much costs nothing.
  const std::size_t at = text.rfind('@');
  if (at == std::string_view::npos || at < start) return std::string(text);
  return std::string(text.substr(0, start)) + "***" + std::string(text.substr(at));
}

std::variant<BrokerAddress, std::string> ParseBrokerAddress(const std::string& url) {
  // Told first, whatever else is wrong with the address: the user's fix is the same.
  if (url.find('@') != std::string::npos) {
    return std::string(
        "a user name or password in the broker's address would be seen by every "
        "user of this machine; set TEMPLOGGER_MQTT_USER and "
        "TEMPLOGGER_MQTT_PASSWORD instead");
  }
  const bool ourScheme = url.starts_with("mqtt://") || url.starts_with("mqtts://");
  if (const long long port = WrittenPort(url); ourScheme && (port == 0 || port > 65535)) {
    return QuotedAddress(url) + " has no valid port; a port is 1 to 65535, as in mqtt://host:1883";
  }
  const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
  const QString scheme = parsed.scheme();
  if (!parsed.isValid() ||
      (scheme != QStringLiteral("mqtt") && scheme != QStringLiteral("mqtts"))) {
    return QuotedAddress(url) +
           " is no broker address; write mqtt://host:port or mqtts://host:port";
  }
  if (parsed.host().isEmpty()) {
    return QuotedAddress(url) + " names no broker host; write mqtt://host:port";
  }
  if (!parsed.path().isEmpty() && parsed.path() != QStringLiteral("/")) {
    return QuotedAddress(url) + " has a path; a broker's address is mqtt://host:port";
  }
  if (parsed.hasQuery() || parsed.hasFragment()) {
    // Not quoted: what follows is a password as often as not ("?password=...").
    return std::string(
        "the broker's address has a '?' or '#' part; a broker's address is mqtt://host:port");
  }
  BrokerAddress address;
  address.tls = scheme == QStringLiteral("mqtts");
  address.host = parsed.host().toStdString();
  address.port = parsed.port(address.tls ? 8883 : 1883);
  if (address.port <= 0 || address.port > 65535) {
    return QuotedAddress(url) + " has no valid port; a port is 1 to 65535, as in mqtt://host:1883";
  }
  return address;
}

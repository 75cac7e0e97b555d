// The broker as the user names it: mqtt://host[:port] (1883 unless given) or
// mqtts://host[:port] (TLS, 8883 unless given). A user name or password in the address is
// refused: command lines are seen by every user of the machine.
#pragma once

#include <string>
#include <string_view>
#include <variant>

struct BrokerAddress {
  std::string host;
  int port = 1883;
  bool tls = false;

  // "mqtt://host:port", as the user's messages name the broker.
  std::string Text() const;
};

// The address, or why it is no broker address. The refusal quotes the address without its
// user name and password (RedactedAddress).
std::variant<BrokerAddress, std::string> ParseBrokerAddress(const std::string& url);

// `text` fit to be quoted in a message, on standard error or on the screen: what stands
// before an '@' after the scheme (a user name and password) is shown as "***", and a NUL as
// "?". Anything without an '@' is left as it is.
std::string RedactedAddress(std::string_view text);

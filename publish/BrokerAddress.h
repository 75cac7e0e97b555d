// The broker as the user names it: mqtt://host[:port] (1883 unless given) or
// mqtts://host[:port] (TLS, 8883 unless given). A user name or password in the address is
// refused: command lines are seen by every user of the machine.
#pragma once

#include <string>
#include <variant>

struct BrokerAddress {
  std::string host;
  int port = 1883;
  bool tls = false;

  // "mqtt://host:port", as the user's messages name the broker.
  std::string Text() const;
};

// The address, or why it is no broker address.
std::variant<BrokerAddress, std::string> ParseBrokerAddress(const std::string& url);

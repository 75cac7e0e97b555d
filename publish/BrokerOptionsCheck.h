// One check of the broker's options wherever they come from (the command line, the options
// file, the Options dialog): the address, the CA file, the topics' prefix, and how they go
// together. A refusal says what is wrong and what to write instead, and never quotes a user
// name or password.
#pragma once

#include <optional>
#include <string>

#include "publish/PublishOptions.h"

// The option a refusal is about, so that it can be named or its field shown.
enum class BrokerField { Address, CaFile, Prefix };

struct BrokerProblem {
  BrokerField field = BrokerField::Address;
  std::string message;
};

// Why `caFile` cannot be the CA to trust; nothing when it can. It is opened as a regular file
// without waiting (a named pipe or a device there cannot hang the check), and must hold
// something.
std::optional<std::string> CaFileProblem(const std::string& caFile);

// The first problem with `options`' address, CA file and prefix; nothing when they can be used.
// A CA file with a plain mqtt:// address is refused, not taken as a wish for TLS: the user
// asked for a checked connection, and one in clear would send the password readable to all on
// the way. Without an address nothing is published and only the prefix is checked, as it is
// kept for later.
std::optional<BrokerProblem> CheckBrokerOptions(const PublishOptions& options);

// Placeholder until the sealing lands.
#include "core/LogSeal.h"

namespace {
std::string keysDir;
}

void UseSealKeys(const std::string& dir) { keysDir = dir; }

std::optional<VerificationKey> SealVerificationKey(std::string& error) {
  error = "The sealing keys are not set up yet.";
  return std::nullopt;
}

// Placeholder until the seal's reader lands: every log reads as unsealed.
#include "seal/SealVerifier.h"

SealCheck VerifySeal(const std::string& logPath, const std::optional<VerificationKey>& key) {
  SealCheck check;
  check.keyGiven = key.has_value();
  check.message = "The log " + logPath + " has no seal beside it.";
  return check;
}

// Checks a log, with its events file, against the seal beside it. Reads only: nothing is
// changed, and a log being written meanwhile is checked as far as it was sealed.
#pragma once

#include <optional>
#include <string>

#include "seal/SealCheck.h"
#include "seal/VerificationKey.h"

// `key`: the key the user kept; without it the seal is checked against the key written in it,
// which finds every change made without the signing keys but proves nothing about who sealed.
SealCheck VerifySeal(const std::string& logPath, const std::optional<VerificationKey>& key);

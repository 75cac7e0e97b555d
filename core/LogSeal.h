// The seal of the current log: every record and events line the program writes is sealed in
// the same cycle, beside the log (seal/). This is the one place the window, the worker and
// start-up reach it.
#pragma once

#include <optional>
#include <string>

#include "seal/VerificationKey.h"

// Where this computer's signing keys are kept (made on first use, readable by the user
// alone). Until it is called nothing is sealed, as in tests that do not ask for it.
void UseSealKeys(const std::string& dir);

// The key that checks this computer's seals, made first when there is none. Nothing, and why
// in `error`, when the keys cannot be made or read (or UseSealKeys was not called).
std::optional<VerificationKey> SealVerificationKey(std::string& error);

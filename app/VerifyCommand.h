// templogger --verify LOG [--key FILE]: checks a saved log against the seal beside it and says
// what was found, with no display, no toolkit and no folder of its own; nothing is written.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

// The finding's message on `out`, and its exit status: 0 intact, 1 altered, 2 no seal or a key
// that does not fit. A log that is no regular file, or a key file that cannot be read or holds
// no key, is said on `err` with the status 2.
int VerifyLog(const std::string& log, const std::optional<std::string>& keyFile, std::FILE* out,
              std::FILE* err);

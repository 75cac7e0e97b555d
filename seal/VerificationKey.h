// The key that checks a seal: the public half of the signing keys, safe to show and to keep
// anywhere. Written as one line of text ("tlk1-" and 64 hexadecimal digits) so that it can be
// copied, printed or kept in a file of its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct VerificationKey {
  std::array<uint8_t, 32> bytes{};
  bool operator==(const VerificationKey&) const = default;
};

// "tlk1-" and the key's 64 hexadecimal digits.
std::string KeyText(const VerificationKey& key);
// The key in `text`, which may have blanks around it; nothing when it is no key.
std::optional<VerificationKey> ParseKeyText(std::string_view text);

// The contents of a key file: a few lines of comment ('#') saying what it is, then the key.
std::string KeyFileText(const VerificationKey& key);
// Reads a key file (the first line that is not a comment or empty). On failure returns nothing
// and says why in `error`, worded for the user.
std::optional<VerificationKey> ReadKeyFile(const std::string& path, std::string& error);

// Writes KeyFileText(key) to `path`, replacing a regular file there. Returns what failed,
// worded for the user, or an empty string.
std::string WriteKeyFile(const std::string& path, const VerificationKey& key);

// The few cryptographic steps the seal takes, all done by well-kept libraries: libsodium's
// BLAKE2b-256 hashes with a word naming their purpose in front (so that no hash made for one
// purpose passes for another) and Ed25519 keys and signatures, and OpenSSL's SHA-256 for the
// long streams of a log's bytes, where the processor's own SHA instructions make it several
// times faster.
#pragma once

#include <sodium.h>

#include <initializer_list>
#include <string_view>

#include "seal/SealBytes.h"

// Makes libsodium ready; safe to call from any thread, any number of times. False when the
// library cannot be used (no source of random numbers).
bool SealCryptoReady();

// BLAKE2b-256 of `purpose` and `parts`, each part taken as it is.
SealHash PurposeHash(std::string_view purpose, std::initializer_list<std::string_view> parts);

template <std::size_t N>
std::string_view AsView(const std::array<uint8_t, N>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), N};
}

struct SealKeyPair {
  SealPublicKey publicKey{};
  std::array<uint8_t, 64> secretKey{};
  ~SealKeyPair() { sodium_memzero(secretKey.data(), secretKey.size()); }
};

// The key pair grown from `seed`; the same seed gives the same pair.
void KeyPairFromSeed(const SealHash& seed, SealKeyPair& pair);
SealSignature SignMessage(const SealKeyPair& pair, std::string_view message);
bool SignatureHolds(const SealPublicKey& key, std::string_view message,
                    const SealSignature& signature);

// Streams bytes into a SHA-256 hash; Digest() gives the hash of what came so far and lets
// more come after.
class StreamHash {
 public:
  StreamHash();
  ~StreamHash();
  StreamHash(const StreamHash& other);
  StreamHash& operator=(const StreamHash& other);
  void Add(std::string_view bytes);
  SealHash Digest() const;

 private:
  struct evp_md_ctx_st* context_;
};

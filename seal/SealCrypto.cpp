// libsodium's hashes and signatures as the seal uses them.
#include "seal/SealCrypto.h"

#include <openssl/evp.h>

#include <new>

// Wraps libsodium for purpose hashes and signatures, and OpenSSL for a running hash over long
// input. SealCryptoReady must have succeeded before the libsodium functions are used, as none of
// them calls it. StreamHash does not depend on it; each object owns its own context, so copies go
// on separately.
bool SealCryptoReady() {
  // sodium_init gives 1 when it was already done, so only a negative result is a failure. The
  // static runs it once, even with several threads calling.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

SealHash PurposeHash(std::string_view purpose, std::initializer_list<std::string_view> parts) {
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, 32);
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(purpose.data()),
                            purpose.size());
  // The parts are joined without lengths: "ab", "c" hashes like "a", "bc". The key schedule
  // therefore passes parts of fixed width.
  for (const std::string_view part : parts) {
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(part.data()),
                              part.size());
  }
  SealHash out;
  // The length must be the 32 given to init, since BLAKE2b mixes the output length into the hash.
  crypto_generichash_final(&state, out.data(), out.size());
  return out;
}

void KeyPairFromSeed(const SealHash& seed, SealKeyPair& pair) {
  crypto_sign_seed_keypair(pair.publicKey.data(), pair.secretKey.data(), seed.data());
}

SealSignature SignMessage(const SealKeyPair& pair, std::string_view message) {
  SealSignature signature;
  crypto_sign_detached(signature.data(), nullptr,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       pair.secretKey.data());
  return signature;
}

bool SignatureHolds(const SealPublicKey& key, std::string_view message,
                    const SealSignature& signature) {
  return crypto_sign_verify_detached(signature.data(),
                                     reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), key.data()) == 0;
}

StreamHash::StreamHash() : context_(EVP_MD_CTX_new()) {
  if (!context_ || EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
}

StreamHash::~StreamHash() { EVP_MD_CTX_free(context_); }

StreamHash::StreamHash(const StreamHash& other) : context_(EVP_MD_CTX_new()) {
  if (!context_ || EVP_MD_CTX_copy_ex(context_, other.context_) != 1) throw std::bad_alloc();
}

StreamHash& StreamHash::operator=(const StreamHash& other) {
  // Copying replaces the state inside the existing context, so nothing is freed or allocated for
  // the object itself.
  if (this != &other && EVP_MD_CTX_copy_ex(context_, other.context_) != 1) throw std::bad_alloc();
  return *this;
}

void StreamHash::Add(std::string_view bytes) {
  EVP_DigestUpdate(context_, bytes.data(), bytes.size());
}

SealHash StreamHash::Digest() const {
  // Finishing a digest ends its context, so a copy is finished and `context_` can still take more
  // bytes.
  EVP_MD_CTX* copy = EVP_MD_CTX_new();
  SealHash out{};
  unsigned int size = 0;
  if (!copy || EVP_MD_CTX_copy_ex(copy, context_) != 1 ||
      EVP_DigestFinal_ex(copy, out.data(), &size) != 1) {
    EVP_MD_CTX_free(copy);
    throw std::bad_alloc();
  }
  EVP_MD_CTX_free(copy);
  return out;
}

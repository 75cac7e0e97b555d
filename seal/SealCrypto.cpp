// libsodium's hashes and signatures as the seal uses them.
#include "seal/SealCrypto.h"

bool SealCryptoReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

SealHash PurposeHash(std::string_view purpose, std::initializer_list<std::string_view> parts) {
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, 32);
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(purpose.data()),
                            purpose.size());
  for (const std::string_view part : parts) {
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(part.data()),
                              part.size());
  }
  SealHash out;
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

StreamHash::StreamHash() { crypto_generichash_init(&state_, nullptr, 0, 32); }

void StreamHash::Add(std::string_view bytes) {
  crypto_generichash_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()),
                            bytes.size());
}

SealHash StreamHash::Digest() const {
  crypto_generichash_state copy = state_;
  SealHash out;
  crypto_generichash_final(&copy, out.data(), out.size());
  return out;
}

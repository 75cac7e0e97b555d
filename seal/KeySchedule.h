// How the signing keys follow one another. One root key, made once and thrown away at once,
// signs a key for each day to come; each day's key, the day it begins, signs a tree of that
// day's epoch keys (96 of 15 minutes) and is thrown away. Every secret is grown by hashing from
// the one before, so the machine keeps only the secrets of now and later: whoever takes it
// cannot sign for a time already past. The public halves and the signatures are what a seal
// carries, so a verifier needs the root's public key alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "seal/SealBytes.h"

inline constexpr uint32_t kEpochSeconds = 900;
inline constexpr uint16_t kEpochsPerDay = 96;
inline constexpr uint32_t kKeyDays = 4096;  // about eleven years
inline constexpr int kEpochTreeDepth = 7;   // 128 leaves hold a day's 96 epochs

// What the root key signs with every day's key, so that a verifier can work out when each
// epoch began.
struct KeyTerms {
  int64_t start = 0;  // seconds since 1970 (UTC) when epoch 0 began
  uint32_t epochSeconds = kEpochSeconds;
  uint16_t epochsPerDay = kEpochsPerDay;
  uint32_t days = kKeyDays;

  uint32_t Epochs() const { return days * epochsPerDay; }
  int64_t EpochStart(uint32_t epoch) const { return start + int64_t{epoch} * epochSeconds; }
  bool Sane() const;
};

SealHash NextDaySeed(const SealHash& daySeed);
SealHash FirstEpochSeed(const SealHash& daySeed);
SealHash NextEpochSeed(const SealHash& epochSeed);
SealHash DayKeySeed(const SealHash& daySeed);
SealHash EpochKeySeed(const SealHash& epochSeed);

// The messages the root signs for a day's key, and a day's key signs for its epochs' tree.
std::string DayCertificateMessage(const KeyTerms& terms, uint32_t day, const SealPublicKey& key);
std::string EpochTreeMessage(uint32_t day, const SealHash& treeRoot);

// The epoch tree: a leaf per epoch key, in order; the tree's root; the path that proves one
// leaf; and the root a leaf and its path lead to.
SealHash EpochLeaf(uint32_t epoch, const SealPublicKey& key);
SealHash EpochTreeRoot(const std::vector<SealHash>& leaves);
std::vector<SealHash> EpochTreePath(const std::vector<SealHash>& leaves, std::size_t index);
SealHash RootFromPath(SealHash leaf, std::size_t index, const std::vector<SealHash>& path);

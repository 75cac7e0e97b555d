// The key schedule's derivations and the messages its keys sign.
#include "seal/KeySchedule.h"

#include "seal/SealCrypto.h"

// Derives the seeds by one-way hashes, builds the byte strings that get signed, and ties a day's
// epoch keys into one hash tree. A day's seed leads to the next day's seed, to its own key's seed
// and to its first epoch's seed, each under a different purpose word, so that one result does not
// give away another. A key hashed by EpochLeaf and carried up its path by RootFromPath arrives at
// the root that EpochTreeRoot gives.
bool KeyTerms::Sane() const {
  // 2^20 days of 128 epochs make 2^27, which fits the 32 bits of Epochs().
  return start > 0 && epochSeconds >= 1 && epochsPerDay >= 1 &&
         epochsPerDay <= (1u << kEpochTreeDepth) && days >= 1 && days <= (1u << 20);
}

SealHash NextDaySeed(const SealHash& seed) { return PurposeHash("tlseal next day", {AsView(seed)}); }
SealHash FirstEpochSeed(const SealHash& seed) {
  return PurposeHash("tlseal first epoch", {AsView(seed)});
}
SealHash NextEpochSeed(const SealHash& seed) {
  return PurposeHash("tlseal next epoch", {AsView(seed)});
}
SealHash DayKeySeed(const SealHash& seed) { return PurposeHash("tlseal day key", {AsView(seed)}); }
SealHash EpochKeySeed(const SealHash& seed) {
  return PurposeHash("tlseal epoch key", {AsView(seed)});
}

std::string DayCertificateMessage(const KeyTerms& terms, uint32_t day, const SealPublicKey& key) {
  std::string message = "tlseal day certificate";
  // The terms are signed with the key, so a changed start or epoch length breaks the certificate.
  PutNumber<int64_t>(message, terms.start);
  PutNumber<uint32_t>(message, terms.epochSeconds);
  PutNumber<uint16_t>(message, terms.epochsPerDay);
  PutNumber<uint32_t>(message, terms.days);
  PutNumber<uint32_t>(message, day);
  PutBytes(message, key);
  return message;
}

std::string EpochTreeMessage(uint32_t day, const SealHash& treeRoot) {
  std::string message = "tlseal epoch tree";
  PutNumber<uint32_t>(message, day);
  PutBytes(message, treeRoot);
  return message;
}

SealHash EpochLeaf(uint32_t epoch, const SealPublicKey& key) {
  std::string number;
  PutNumber<uint32_t>(number, epoch);
  return PurposeHash("tlseal epoch leaf", {number, AsView(key)});
}

namespace {

SealHash Node(const SealHash& left, const SealHash& right) {
  return PurposeHash("tlseal epoch node", {AsView(left), AsView(right)});
}

// Every level of the tree, from the leaves (padded with empty ones) to the root.
std::vector<std::vector<SealHash>> Levels(const std::vector<SealHash>& leaves) {
  std::vector<std::vector<SealHash>> levels(1, leaves);
  // Padding to 128 leaves gives every path the same seven steps, however few epochs a day has.
  levels[0].resize(std::size_t{1} << kEpochTreeDepth, SealHash{});
  for (int depth = 0; depth < kEpochTreeDepth; ++depth) {
    const std::vector<SealHash>& below = levels.back();
    std::vector<SealHash> above(below.size() / 2);
    for (std::size_t i = 0; i < above.size(); ++i) above[i] = Node(below[2 * i], below[2 * i + 1]);
    // This may move the vectors `below` refers to, so `below` must not be used after it.
    levels.push_back(std::move(above));
  }
  return levels;
}

}  // namespace

SealHash EpochTreeRoot(const std::vector<SealHash>& leaves) { return Levels(leaves).back()[0]; }

std::vector<SealHash> EpochTreePath(const std::vector<SealHash>& leaves, std::size_t index) {
  const std::vector<std::vector<SealHash>> levels = Levels(leaves);
  std::vector<SealHash> path;
  for (int depth = 0; depth < kEpochTreeDepth; ++depth) {
    // A sibling differs in the last bit: leaf 5 needs 4, then 3, then 0 from the levels above it.
    path.push_back(levels[depth][index ^ 1]);
    index /= 2;
  }
  return path;
}

SealHash RootFromPath(SealHash leaf, std::size_t index, const std::vector<SealHash>& path) {
  for (const SealHash& sibling : path) {
    // An odd index is a right child, so its sibling goes on the left; leaf 5 is right, then left,
    // then right.
    leaf = (index & 1) ? Node(sibling, leaf) : Node(leaf, sibling);
    index /= 2;
  }
  return leaf;
}

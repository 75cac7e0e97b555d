// Making, keeping and moving on the signing keys.
#include "seal/SealKeys.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "files/LogFileError.h"
#include "files/PosixFile.h"
#include "files/RegularFileBytes.h"

namespace {

constexpr std::string_view kStateMagic = "TLKEYS1\n";
constexpr std::string_view kCertificatesMagic = "TLCERT1\n";
constexpr mode_t kPrivateFile = 0600;

[[noreturn]] void Fail(std::string_view action, const std::string& path, int error) {
  throw SealError(MakeLogFileError(action, path, error).what());
}

// The folder's lock, held while the keys are read, moved on and written.
class FolderLock {
 public:
  // Waits, with no time limit, until nobody else holds the lock. flock ties it to this opening of
  // the file, so two SealKeys in one process shut each other out just as two programs do.
  explicit FolderLock(const std::string& dir) {
    const std::string path = dir + "/lock";
    if (OpenFd(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, kPrivateFile, fd_) != 0) {
      Fail("lock the sealing keys in", dir, errno);
    }
    while (::flock(fd_.Get(), LOCK_EX) != 0) {
      if (errno != EINTR) Fail("lock the sealing keys in", dir, errno);
    }
  }

 private:
  UniqueFd fd_;
};

}  // namespace

int64_t SystemSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

// What Write stores and Read restores. The root's secret key is not part of it, so no further day
// can be certified once Make is done.
struct SealKeys::State {
  VerificationKey root;
  KeyTerms terms;
  uint32_t epoch = 0;
  // Gives the current epoch's key and, step by step, those of the day's later epochs; nextDaySeed
  // does the same for the days after.
  SealHash epochSeed{};
  SealHash nextDaySeed{};
  SealDayEntry day;
  std::vector<SealPublicKey> epochKeys;  // the current day's, in order
  std::vector<std::pair<SealPublicKey, SealSignature>> certificates;  // every day's
  bool certificatesOnDisk = false;  // as read, or written once since made

  // Also runs when Read or Make puts a new State in the old one's place. A plain memset just
  // before the memory is freed could be optimised away.
  ~State() {
    sodium_memzero(epochSeed.data(), epochSeed.size());
    sodium_memzero(nextDaySeed.data(), nextDaySeed.size());
  }
};

SealKeys::SealKeys(std::string dir, Seconds now, KeyTerms shape)
    : dir_(std::move(dir)), now_(std::move(now)), shape_(shape) {}

SealKeys::~SealKeys() = default;

// The epoch the clock is in, but never one before the stored epoch, so a clock set back changes
// nothing. With a start of 900 and epochs of 300 seconds, 1550 gives (1550 - 900) / 300 = 2. The
// result may lie past the last epoch; the callers compare it with Epochs().
uint32_t SealKeys::EpochNow() const {
  const int64_t now = now_();
  const KeyTerms& terms = state_->terms;
  if (now <= terms.start) return state_->epoch;
  const int64_t epoch = (now - terms.start) / terms.epochSeconds;
  if (epoch > int64_t{UINT32_MAX}) return UINT32_MAX;
  return std::max(state_->epoch, static_cast<uint32_t>(epoch));
}

VerificationKey SealKeys::Key() {
  const std::lock_guard lock(mutex_);
  LoadOrMake();
  return state_->root;
}

KeyTerms SealKeys::Terms() {
  const std::lock_guard lock(mutex_);
  LoadOrMake();
  return state_->terms;
}

// Expects mutex_ to be held. Once state_ is set this returns at once, so from then on it is
// Advance that notices keys that have run out.
void SealKeys::LoadOrMake() {
  if (state_) return;
  if (!SealCryptoReady()) throw SealError("The sealing library cannot start: no random numbers.");
  if (const int error = MakeFoldersFor(dir_ + "/state", 0700)) {
    Fail("make the folder for the sealing keys", dir_, error);
  }
  FolderLock lock(dir_);
  // Read must come first, as EpochNow works on the state it sets. Make runs with the folder still
  // locked, so of two copies starting together the second reads the first one's keys.
  if (Read() && EpochNow() < state_->terms.Epochs()) return;
  Make();
}

void SealKeys::Advance() {
  const std::lock_guard lock(mutex_);
  LoadOrMake();
  uint32_t epoch = EpochNow();
  if (epoch == state_->epoch) return;
  FolderLock folder(dir_);
  const VerificationKey mine = state_->root;
  // Another copy of the program may have moved on already, or made new keys.
  if (Read() && state_->root == mine) epoch = std::max(epoch, state_->epoch);
  if (epoch >= state_->terms.Epochs()) {
    Make();
    return;
  }
  if (epoch != state_->epoch) {
    MoveTo(epoch);
    Write();
  }
}

void SealKeys::CurrentSigner(Signer& out) {
  // Advance locks mutex_ itself, and one thread cannot lock a std::mutex twice, so it has to
  // return before the lock is taken here.
  Advance();
  const std::lock_guard lock(mutex_);
  const State& s = *state_;
  out.root = s.root;
  out.terms = s.terms;
  out.day = s.day;
  const std::size_t index = s.epoch - s.day.day * s.terms.epochsPerDay;
  std::vector<SealHash> leaves;
  // The path is worked out from all the day's leaves, past epochs' too. They come from the public
  // keys kept, since the past seeds are gone.
  for (std::size_t i = 0; i < s.epochKeys.size(); ++i) {
    leaves.push_back(EpochLeaf(static_cast<uint32_t>(s.day.day * s.terms.epochsPerDay + i),
                               s.epochKeys[i]));
  }
  out.epoch.epoch = s.epoch;
  out.epoch.key = s.epochKeys[index];
  out.epoch.path = EpochTreePath(leaves, index);
  KeyPairFromSeed(EpochKeySeed(s.epochSeed), out.pair);
}

void SealKeys::Make() {
  auto s = std::make_unique<State>();
  const int64_t now = now_();
  s->terms = shape_;
  // Rounded down to a whole epoch: 1000 with epochs of 300 seconds gives 900.
  s->terms.start = now - now % shape_.epochSeconds;
  if (s->terms.start <= 0) s->terms.start = 1;
  SealKeyPair root;
  crypto_sign_keypair(root.publicKey.data(), root.secretKey.data());
  s->root.bytes = root.publicKey;
  SealHash firstDaySeed;
  randombytes_buf(firstDaySeed.data(), firstDaySeed.size());
  SealHash seed = firstDaySeed;
  // Goes through every day's seed once, to sign each day's public key while the root's secret is
  // at hand.
  for (uint32_t day = 0; day < s->terms.days; ++day) {
    SealKeyPair dayPair;
    KeyPairFromSeed(DayKeySeed(seed), dayPair);
    s->certificates.emplace_back(
        dayPair.publicKey,
        SignMessage(root, DayCertificateMessage(s->terms, day, dayPair.publicKey)));
    const SealHash next = NextDaySeed(seed);
    sodium_memzero(seed.data(), seed.size());
    seed = next;
  }
  sodium_memzero(seed.data(), seed.size());
  // BeginDay works on state_ and looks up the day's certificate in it, so both must be in place
  // before the call.
  state_ = std::move(s);
  BeginDay(0, firstDaySeed, 0);
  sodium_memzero(firstDaySeed.data(), firstDaySeed.size());
  Write();
}

// Makes epoch the current one within day; it must lie in that day, or its seed is not kept.
// daySeed is a copy, so wiping it here still leaves the caller to wipe its own.
void SealKeys::BeginDay(uint32_t day, SealHash daySeed, uint32_t epoch) {
  State& s = *state_;
  SealKeyPair dayPair;
  KeyPairFromSeed(DayKeySeed(daySeed), dayPair);
  SealHash epochSeed = FirstEpochSeed(daySeed);
  s.epochKeys.clear();
  std::vector<SealHash> leaves;
  const uint32_t first = day * s.terms.epochsPerDay;
  for (uint32_t i = 0; i < s.terms.epochsPerDay; ++i) {
    SealKeyPair pair;
    KeyPairFromSeed(EpochKeySeed(epochSeed), pair);
    s.epochKeys.push_back(pair.publicKey);
    leaves.push_back(EpochLeaf(first + i, pair.publicKey));
    // The loop passes through all the day's seeds for their public keys but keeps only the current
    // epoch's. With 96 epochs a day, day 2 starts at 192 and epoch 200 is met at i = 8.
    if (first + i == epoch) s.epochSeed = epochSeed;
    const SealHash next = NextEpochSeed(epochSeed);
    sodium_memzero(epochSeed.data(), epochSeed.size());
    epochSeed = next;
  }
  sodium_memzero(epochSeed.data(), epochSeed.size());
  s.day.day = day;
  s.day.dayKey = dayPair.publicKey;
  s.day.certificate = s.certificates[day].second;
  s.day.treeRoot = EpochTreeRoot(leaves);
  s.day.treeSignature = SignMessage(dayPair, EpochTreeMessage(day, s.day.treeRoot));
  // The day's own seed is not kept, because it would give back the keys of the day's past epochs.
  s.nextDaySeed = NextDaySeed(daySeed);
  s.epoch = epoch;
  sodium_memzero(daySeed.data(), daySeed.size());
}

// The new epoch must not be before the current one: the loop would not run, and the seed would
// stay as it was under a smaller number.
void SealKeys::MoveTo(uint32_t epoch) {
  State& s = *state_;
  const uint32_t day = epoch / s.terms.epochsPerDay;
  if (day == s.day.day) {
    for (uint32_t e = s.epoch; e < epoch; ++e) {
      const SealHash next = NextEpochSeed(s.epochSeed);
      sodium_memzero(s.epochSeed.data(), s.epochSeed.size());
      s.epochSeed = next;
    }
    s.epoch = epoch;
    return;
  }
  // nextDaySeed already belongs to the day after the current one, so going from day 2 to day 5
  // takes two steps, d = 3 and d = 4.
  SealHash seed = s.nextDaySeed;
  for (uint32_t d = s.day.day + 1; d < day; ++d) {
    const SealHash next = NextDaySeed(seed);
    sodium_memzero(seed.data(), seed.size());
    seed = next;
  }
  BeginDay(day, seed, epoch);
  sodium_memzero(seed.data(), seed.size());
}

// Returns false when a file is missing or malformed, and leaves state_ as it was. Other read
// errors throw, so that LoadOrMake does not make new keys over ones it merely could not read.
bool SealKeys::Read() {
  std::string bytes;
  const std::string path = dir_ + "/state";
  const int error = ReadRegularFile(path, 1 << 20, bytes);
  if (error == ENOENT) return false;
  if (error != 0) Fail("read the sealing keys", path, error);
  auto s = std::make_unique<State>();
  if (bytes.substr(0, kStateMagic.size()) != kStateMagic) return false;
  SealByteReader in(std::string_view(bytes).substr(kStateMagic.size()));
  s->root.bytes = in.TakeBytes<32>();
  s->terms.start = in.Take<int64_t>();
  s->terms.epochSeconds = in.Take<uint32_t>();
  s->terms.epochsPerDay = in.Take<uint16_t>();
  s->terms.days = in.Take<uint32_t>();
  s->epoch = in.Take<uint32_t>();
  s->epochSeed = in.TakeBytes<32>();
  s->nextDaySeed = in.TakeBytes<32>();
  s->day.day = in.Take<uint32_t>();
  s->day.dayKey = in.TakeBytes<32>();
  s->day.certificate = in.TakeBytes<64>();
  s->day.treeRoot = in.TakeBytes<32>();
  s->day.treeSignature = in.TakeBytes<64>();
  // Checked before epochsPerDay sets the length of the loop and divides the epoch below.
  if (!in.Ok() || !s->terms.Sane()) return false;
  for (uint32_t i = 0; i < s->terms.epochsPerDay; ++i) s->epochKeys.push_back(in.TakeBytes<32>());
  if (!in.AtEnd()) return false;

  if (s->epoch / s->terms.epochsPerDay != s->day.day) return false;
  if (state_ && state_->root == s->root && state_->certificatesOnDisk) {
    s->certificates = std::move(state_->certificates);  // the same keys: read once is enough
  } else {
    std::string certificates;
    const std::string certificatesPath = dir_ + "/certificates";
    const int certificatesError = ReadRegularFile(certificatesPath, 1 << 24, certificates);
    if (certificatesError == ENOENT) return false;
    if (certificatesError != 0) Fail("read the sealing keys", certificatesPath, certificatesError);
    if (certificates.substr(0, kCertificatesMagic.size()) != kCertificatesMagic) return false;
    SealByteReader cin(std::string_view(certificates).substr(kCertificatesMagic.size()));
    for (uint32_t day = 0; day < s->terms.days; ++day) {
      const SealPublicKey key = cin.TakeBytes<32>();
      s->certificates.emplace_back(key, cin.TakeBytes<64>());
    }
    if (!cin.AtEnd()) return false;
  }
  s->certificatesOnDisk = true;
  state_ = std::move(s);
  return true;
}

void SealKeys::Write() {
  State& s = *state_;
  std::string bytes(kStateMagic);
  PutBytes(bytes, s.root.bytes);
  PutNumber<int64_t>(bytes, s.terms.start);
  PutNumber<uint32_t>(bytes, s.terms.epochSeconds);
  PutNumber<uint16_t>(bytes, s.terms.epochsPerDay);
  PutNumber<uint32_t>(bytes, s.terms.days);
  PutNumber<uint32_t>(bytes, s.epoch);
  PutBytes(bytes, s.epochSeed);
  PutBytes(bytes, s.nextDaySeed);
  PutNumber<uint32_t>(bytes, s.day.day);
  PutBytes(bytes, s.day.dayKey);
  PutBytes(bytes, s.day.certificate);
  PutBytes(bytes, s.day.treeRoot);
  PutBytes(bytes, s.day.treeSignature);
  for (const SealPublicKey& key : s.epochKeys) PutBytes(bytes, key);

  // The certificates first: a state is only ever read beside the certificates it belongs to.
  const std::string certificatesPath = dir_ + "/certificates";
  // The certificates do not change after Make, so a step to a new epoch rewrites only the state.
  if (!s.certificatesOnDisk) {
    std::string certificates(kCertificatesMagic);
    for (const auto& [key, signature] : s.certificates) {
      PutBytes(certificates, key);
      PutBytes(certificates, signature);
    }
    const ReplaceFailure failure = ReplaceRegularFile(certificatesPath, certificates, kPrivateFile);
    if (failure.error != 0) Fail("write the sealing keys to", certificatesPath, failure.error);
    s.certificatesOnDisk = true;
  }
  const std::string path = dir_ + "/state";
  const ReplaceFailure failure = ReplaceRegularFile(path, bytes, kPrivateFile);
  // Wiped before the error is looked at, since Fail throws and these bytes hold the seeds.
  sodium_memzero(bytes.data(), bytes.size());
  if (failure.error != 0) Fail("write the sealing keys to", path, failure.error);
}

// This computer's signing keys, kept in a folder readable by the user alone (KeySchedule.h
// says how they follow one another). Only the secrets of the current epoch and later are ever
// kept: moving to a new epoch overwrites the one before. Several copies of the program may
// share the folder; a lock on it keeps them from overwriting each other's step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "seal/KeySchedule.h"
#include "seal/SealCrypto.h"
#include "seal/SealFormat.h"
#include "seal/VerificationKey.h"

// What failed with the keys, worded for the user.
class SealError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Seconds since 1970 (UTC), as the system's clock says.
int64_t SystemSeconds();

class SealKeys {
 public:
  using Seconds = std::function<int64_t()>;

  // `dir` is made on first use. New keys take the epochs' length and the number of days from
  // `shape` (its start is now's epoch): tests ask for short epochs and few days.
  explicit SealKeys(std::string dir, Seconds now = SystemSeconds, KeyTerms shape = {});
  ~SealKeys();
  SealKeys(const SealKeys&) = delete;
  SealKeys& operator=(const SealKeys&) = delete;

  // The key that checks every seal made with these keys; the keys are made when there are
  // none, and made anew when they have run out. Throws SealError.
  VerificationKey Key();
  KeyTerms Terms();

  // Throws away the secrets of the epochs that are over. Throws SealError.
  void Advance();

  // What a seal needs to sign now, after Advance.
  struct Signer {
    VerificationKey root;
    KeyTerms terms;
    SealDayEntry day;
    SealEpochEntry epoch;
    SealKeyPair pair;
  };
  void CurrentSigner(Signer& out);

  // Seconds since 1970 by the clock the keys follow.
  int64_t Now() const { return now_(); }

  // The folder the keys are kept in.
  const std::string& Folder() const { return dir_; }

 private:
  struct State;
  void LoadOrMake();
  void Make();
  bool Read();
  void Write();
  void MoveTo(uint32_t epoch);
  void BeginDay(uint32_t day, SealHash daySeed, uint32_t epoch);
  uint32_t EpochNow() const;

  std::string dir_;
  Seconds now_;
  KeyTerms shape_;
  std::mutex mutex_;
  std::unique_ptr<State> state_;
};

// A seal file read into what a check needs: its key entry, the check sums of the lines it
// sealed, the signatures it holds and the keys that made them. Reads any bytes safely: a seal
// cut short ends where its last whole entry ends; anything else out of place is named.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "seal/SealFormat.h"

struct SealSignatureAt {
  SealCoverage coverage;
  bool fromSlot = false;
  // The hash of the seal's entries it covers; nothing when it names more than the seal holds
  // or a place inside an entry.
  std::optional<SealHash> sealHash;
};

struct SealReading {
  // Empty when the seal reads as a whole; else what is out of place, in a few words.
  std::string problem;
  std::optional<SealKeyEntry> key;
  std::vector<uint32_t> logChecks;
  std::vector<uint32_t> eventsChecks;
  std::map<uint32_t, SealDayEntry> days;
  std::map<uint32_t, SealEpochEntry> epochs;
  // The kept signatures of past epochs, in the file's order, then the whole slots, the latest
  // first.
  std::vector<SealSignatureAt> closes;
  std::vector<SealSignatureAt> slots;
  uint64_t entryBytes = 0;  // the whole entries' bytes
  bool cutShort = false;    // the last entry was written only in part
};

// `withChecks`: keep every line's check sum, which only finding where a log changed needs.
SealReading ReadSeal(std::string_view bytes, bool withChecks = true);

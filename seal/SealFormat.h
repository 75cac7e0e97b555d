// The seal file's bytes (docs/SEALING.md). It begins with eight bytes "TLSEAL1\n", then two
// slots of fixed size, each holding the latest signature over everything sealed so far (written
// in turn, so that a write cut short by a power cut leaves the other whole), then the entries,
// only ever appended: a type byte, the payload's length (two bytes) and the payload.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "seal/KeySchedule.h"
#include "seal/SealBytes.h"
#include "seal/VerificationKey.h"

inline constexpr std::string_view kSealMagic = "TLSEAL1\n";
inline constexpr std::size_t kSealSlotSize = 140;
inline constexpr std::size_t kSealEntriesStart = kSealMagic.size() + 2 * kSealSlotSize;

enum class SealEntryType : uint8_t {
  Key = 'K',         // the first entry: the key, the log's identity, where its events begin
  Day = 'D',         // a day's key with the root's certificate, and its epoch tree's root
  Epoch = 'E',       // an epoch's key with its path in its day's tree
  LogLine = 'L',     // a line of the log, as a check sum that finds which line changed
  EventsLine = 'V',  // a line of the events file, the same
  Close = 'S',       // an epoch's last signature, kept once the epoch is over
};

using SealLogId = std::array<uint8_t, 16>;

struct SealKeyEntry {
  VerificationKey root;
  KeyTerms terms;
  SealLogId logId{};
  int64_t created = 0;       // seconds since 1970 (UTC)
  uint64_t eventsStart = 0;  // the events file's size when the seal began
};

struct SealDayEntry {
  uint32_t day = 0;
  SealPublicKey dayKey{};
  SealSignature certificate{};  // the root's, over DayCertificateMessage
  SealHash treeRoot{};
  SealSignature treeSignature{};  // the day key's, over EpochTreeMessage
};

struct SealEpochEntry {
  uint32_t epoch = 0;
  SealPublicKey key{};
  std::vector<SealHash> path;
};

// What one signature covers: the log's first bytes and lines, the events file's from where the
// seal began, and the seal's own entries (from kSealEntriesStart).
struct SealCoverage {
  uint32_t epoch = 0;
  int64_t time = 0;  // seconds since 1970 (UTC) when it was signed
  uint64_t logBytes = 0;
  uint64_t logLines = 0;
  uint64_t eventsBytes = 0;
  uint64_t eventsLines = 0;
  uint64_t sealBytes = 0;
  SealSignature signature{};
};

struct SealSlot {
  uint64_t sequence = 0;  // the higher of two whole slots is the later
  SealCoverage coverage;
};

// The message an epoch's key signs for `coverage`, with the hashes of what it covers.
std::string CoverageMessage(const SealLogId& logId, const SealCoverage& coverage,
                            const SealHash& log, const SealHash& events, const SealHash& seal);

// An entry with its frame.
std::string EncodeEntry(const SealKeyEntry& entry);
std::string EncodeEntry(const SealDayEntry& entry);
std::string EncodeEntry(const SealEpochEntry& entry);
std::string EncodeLineEntry(SealEntryType type, uint32_t check);
std::string EncodeCloseEntry(const SealCoverage& coverage);
// A slot, exactly kSealSlotSize bytes, ending in a check sum of the rest.
std::string EncodeSlot(const SealSlot& slot);

// Payloads read back; nothing when the payload is not one of its type.
std::optional<SealKeyEntry> DecodeKeyEntry(std::string_view payload);
std::optional<SealDayEntry> DecodeDayEntry(std::string_view payload);
std::optional<SealEpochEntry> DecodeEpochEntry(std::string_view payload);
std::optional<uint32_t> DecodeLineEntry(std::string_view payload);
std::optional<SealCoverage> DecodeCoverage(std::string_view payload);
// Nothing when the slot's check sum does not hold (never written, or written only in part).
std::optional<SealSlot> DecodeSlot(std::string_view bytes);

// One framed entry at the start of `bytes`.
struct SealEntryView {
  enum class Status { Whole, End, CutShort, Unknown };
  Status status = Status::End;
  SealEntryType type = SealEntryType::Key;
  std::string_view payload;
  std::size_t size = 0;  // with its frame
};
SealEntryView NextEntry(std::string_view bytes);

// The check sum of a line in L and V entries (CRC-32): finds which line changed, proves nothing.
uint32_t LineCheck(std::string_view line);

// Writes the seal of one log as the log and its events file are written: each line is taken
// as it is written, and Flush puts what was taken on disk with a fresh signature, in the same
// cycle. A seal that cannot be written keeps what it took and writes it with the next Flush
// that can; the log never waits for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "seal/SealCrypto.h"
#include "seal/SealFormat.h"
#include "seal/SealKeys.h"

class SealWriter {
 public:
  explicit SealWriter(SealKeys& keys) : keys_(keys) {}

  // Starts a new seal for the log `logName`, which is empty now, replacing any seal beside it.
  // The events file's lines from its present end on are sealed with it. Returns what failed,
  // worded for the user, or an empty string; on failure nothing is sealed.
  std::string Begin(const std::string& logName);

  // Stops sealing: the seal on disk stays as the last Flush left it.
  void End();
  bool Sealing() const { return active_; }
  const std::string& LogName() const { return logName_; }

  // Lines just written to the log or its events file: `bytes` is one or more whole lines, each
  // ending in '\n'.
  void LogLines(std::string_view bytes);
  void EventsLines(std::string_view bytes);

  // Puts what was taken on disk, signed; returns what failed, or an empty string. What failed
  // is kept and written by the next Flush.
  std::string Flush();

  // The log now lives at `logName` (after its files were copied there).
  void MovedTo(const std::string& logName) { logName_ = logName; }

  // Records taken but not yet on disk in the seal.
  bool Behind() const { return !pending_.empty() || !flushed_; }

 private:
  void Take(SealEntryType type, std::string_view bytes, StreamHash& hash, uint64_t& count);
  void Append(const std::string& entry);
  void KeepUp(const SealKeys::Signer& signer);

  SealKeys& keys_;
  bool active_ = false;
  bool flushed_ = true;
  std::string logName_;
  SealLogId logId_{};
  StreamHash log_;
  StreamHash events_;
  StreamHash seal_;
  uint64_t logBytes_ = 0;
  uint64_t logLines_ = 0;
  uint64_t eventsBytes_ = 0;
  uint64_t eventsLines_ = 0;
  uint64_t written_ = 0;  // entry bytes on disk
  std::string pending_;   // entry bytes taken, not yet on disk
  uint64_t sequence_ = 0;
  std::optional<SealCoverage> last_;  // the latest signature on disk
  std::optional<uint32_t> epochEntry_;
  std::optional<uint32_t> dayEntry_;
};

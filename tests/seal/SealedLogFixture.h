// A log, its events file and its seal written side by side in a temporary folder, as the
// logger writes them, with a clock the test moves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "seal/SealKeys.h"
#include "seal/SealWriter.h"
#include "tests/support/TempDir.h"

class SealedLogFixture {
 public:
  explicit SealedLogFixture(uint32_t epochSeconds = kEpochSeconds)
      : keys_((dir_.Path() / "keys").string(), [this] { return now_; },
              KeyTerms{0, epochSeconds, kEpochsPerDay, 64}),
        writer_(keys_) {}

  std::string Log() const { return (dir_.Path() / "run.txt").string(); }
  std::string Events() const { return (dir_.Path() / "run.events.txt").string(); }
  std::string Seal() const { return (dir_.Path() / "run.seal").string(); }
  SealKeys& Keys() { return keys_; }
  SealWriter& Writer() { return writer_; }
  void Pass(int64_t seconds) { now_ += seconds; }

  // Starts the log with its header, as the logger does at the start of a measurement.
  std::string Begin() {
    std::ofstream(Log(), std::ios::binary).flush();
    const std::string failure = writer_.Begin(Log());
    if (!failure.empty()) return failure;
    Append(Log(), "VELMO - Temperature saving:  11/12/26\r\n\r\n");
    writer_.LogLines("VELMO - Temperature saving:  11/12/26\r\n\r\n");
    return writer_.Flush();
  }

  // A record a second after the one before, sealed in the same cycle.
  std::string Record() {
    ++count_;
    const int seconds = 10 * 3600 + count_;
    char line[64];
    std::snprintf(line, sizeof line, "%d\t%02d:%02d:%02d\t+%d.%d\r\n", count_, seconds / 3600 % 24,
                  seconds / 60 % 60, seconds % 60, 20 + count_ % 5, count_ % 10);
    Append(Log(), line);
    writer_.LogLines(line);
    return writer_.Flush();
  }

  std::string Event(const std::string& line) {
    Append(Events(), line);
    writer_.EventsLines(line);
    return writer_.Flush();
  }

  static void Append(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
  }

 private:
  TempWorkDir dir_;
  int64_t now_ = 1'765'447'200;  // 11/12/26 10:00 UTC
  SealKeys keys_;
  SealWriter writer_;
  int count_ = 0;
};

// Puts the cycle's records into the log so that none is lost. A record the log cannot take
// (it cannot be opened, the disk is full) is held back and written, in order, by the next
// cycle in which the log opens, so the numbers in the log stay consecutive. A log that has
// disappeared during measuring is created anew at its name. Each kind of failure is told to
// the user once, and the recovery once.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>

#include "base/DateTime.h"

class CycleMailbox;

struct LogRecord {
  int32_t count;
  DateTime time;
  std::string reading;
};

class RecordKeeper {
 public:
  explicit RecordKeeper(CycleMailbox& mailbox) : mailbox_(mailbox) {}

  // The three steps of a cycle's logging; none of them throws.
  void Open();
  void Write(LogRecord record);
  void Close();

  // Records taken but not yet in the log.
  std::size_t HeldBack() const { return pending_.size(); }
  const std::deque<LogRecord>& HeldBackRecords() const { return pending_; }

  // One more try to put the records held back into the log, once the cycles have stopped
  // (the program is ending). Tells nobody: returns why it failed, or empty when every record
  // is in the log now.
  std::string LastTry();

 private:
  enum class Failure { Open, Recreated, Write, Close, Seal };
  void Tell(Failure kind, const std::string& message);
  // Writes the records held back, in order, each leaving the queue once it is in the log.
  // Throws LogFileError at the first that cannot be written.
  void WritePending();

  CycleMailbox& mailbox_;
  bool open_ = false;
  std::deque<LogRecord> pending_;
  std::set<Failure> told_;
};

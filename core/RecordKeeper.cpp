// The worker's logging, with records held back while the log cannot take them.
#include "core/RecordKeeper.h"

#include "core/CycleMailbox.h"
#include "core/EventsLine.h"
#include "core/LogSeal.h"
#include "core/LoggerState.h"
#include "files/LogFile.h"

void RecordKeeper::Tell(Failure kind, const std::string& message) {
  if (!told_.insert(kind).second) return;
  mailbox_.Post(CycleEvent::Problem(message));
}

void RecordKeeper::WritePending() {
  while (!pending_.empty()) {
    const LogRecord& next = pending_.front();
    const std::string line =
        LogFile.WriteRecord(static_cast<uint32_t>(next.count), next.time, next.reading);
    SealLogLines(LoggerState.LogFileName, line);
    pending_.pop_front();
  }
}

void RecordKeeper::Open() {
  open_ = false;
  try {
    LogFile.Open();
    open_ = true;
  } catch (const LogFileError& error) {
    if (error.kind() != LogFileError::Kind::NotFound) {
      Tell(Failure::Open, std::string(error.what()) +
                              " The readings are kept and will be written to it as soon as it "
                              "can be opened again.");
      return;
    }
    try {
      LogFile.Create();
      open_ = true;
      // The old seal went with the old file: the new one is sealed from its first record.
      BeginLogSeal(LoggerState.LogFileName);
      Tell(Failure::Recreated, "The log " + LoggerState.LogFileName +
                                   " had disappeared; it was created anew and the recording "
                                   "goes on in it.");
    } catch (const LogFileError& again) {
      Tell(Failure::Open, std::string(again.what()) +
                              " The readings are kept and will be written to it as soon as it "
                              "can be created.");
    }
  }
}

void RecordKeeper::Write(LogRecord record) {
  pending_.push_back(std::move(record));
  if (!open_) return;
  try {
    WritePending();
  } catch (const LogFileError& error) {
    Tell(Failure::Write, std::string(error.what()) +
                             " The readings are kept and will be written as soon as there is "
                             "room.");
  }
}

void RecordKeeper::Close() {
  if (!open_) return;
  open_ = false;
  try {
    LogFile.Close();
  } catch (const LogFileError& error) {
    Tell(Failure::Close, error.what());
    return;
  }
  // Events held back by a full disk go in as soon as the records do.
  (void)CatchUpEventsLines();
  // The seal in the same cycle, once the records are on disk; it never holds the log up.
  const std::string sealFailure = FlushLogSeal();
  if (!sealFailure.empty()) {
    Tell(Failure::Seal, sealFailure);
  } else if (told_.count(Failure::Seal) && !LogSealBehind()) {
    told_.erase(Failure::Seal);
    mailbox_.Post(CycleEvent::Notice("The seal beside the log " + LoggerState.LogFileName +
                                     " can be written again; every record is sealed now."));
  }
  if (!pending_.empty()) return;
  // Everything is on disk: a later failure of any kind is news again.
  const bool recovered = told_.count(Failure::Open) + told_.count(Failure::Write) > 0;
  told_.erase(Failure::Open);
  told_.erase(Failure::Recreated);
  told_.erase(Failure::Write);
  told_.erase(Failure::Close);
  if (recovered) {
    mailbox_.Post(
        CycleEvent::Notice("The log " + LoggerState.LogFileName +
                           " can be written again; every reading held back is in it now."));
  }
}

std::string RecordKeeper::LastTry() {
  if (pending_.empty()) return {};
  open_ = false;
  try {
    try {
      LogFile.Open();
    } catch (const LogFileError& error) {
      if (error.kind() != LogFileError::Kind::NotFound) throw;
      LogFile.Create();
    }
    WritePending();
    LogFile.Close();
    (void)CatchUpEventsLines();
    (void)FlushLogSeal();
  } catch (const LogFileError& error) {
    try {
      LogFile.Close();
    } catch (const LogFileError&) {
      // The first failure is the one worth telling.
    }
    return error.what();
  }
  return {};
}

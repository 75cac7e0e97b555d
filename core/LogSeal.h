// The seal of the current log: every record and events line the program writes is sealed in
// the same cycle, beside the log (seal/). This is the one place the window, the worker and
// start-up reach it. All of it may be called from any thread; each call runs alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "seal/VerificationKey.h"

// Where this computer's signing keys are kept (made on first use, readable by the user
// alone). Until it is called nothing is sealed, as in tests that do not ask for it; an empty
// `dir` stops sealing.
void UseSealKeys(const std::string& dir);

// The key that checks this computer's seals, made first when there is none. Nothing, and why
// in `error`, when the keys cannot be made or read (or UseSealKeys was not called).
std::optional<VerificationKey> SealVerificationKey(std::string& error);

// Throws away the signing secrets of epochs that are over, as time passes with nothing to seal.
void AdvanceSealKeys();

// Starts sealing the log `logName`, which is empty now: a new seal replaces any beside it.
void BeginLogSeal(const std::string& logName);
// Stops sealing (the log is let go); the seal stays as it is on disk.
void EndLogSeal();
// Lines just written to the log `logName` or its events file; taken only when that log is the
// one being sealed.
void SealLogLines(const std::string& logName, std::string_view bytes);
void SealEventsLines(const std::string& logName, std::string_view bytes);
// Puts what was taken on disk with a new signature. Returns what failed, worded for the user,
// or an empty string; a seal that could not be begun is told by every call.
std::string FlushLogSeal();
// Whether the last flush failed, and the records since are held back for the seal.
bool LogSealBehind();

// The log `from` was copied to `to` (Saving as): the seal and the events file go with it, and
// sealing goes on at `to`. Returns what failed, or an empty string.
std::string CopyLogSeal(const std::string& from, const std::string& to);
// The log `from`, opened to view and not sealed by this run, was copied to `to` (Saving as):
// its events file, with the notes written on it, goes with it, replacing a regular file
// there. The seal does not: lines this run adds to the copy would fall outside it. Returns
// what failed, or an empty string; nothing to copy is no failure.
std::string CopyEventsOfViewedLog(const std::string& from, const std::string& to);

// The previous run in `log` was kept as `keptAs`: its seal and events file take the kept
// name too, so that it can be checked there. Returns what failed, or an empty string.
std::string KeepLogSealWith(const std::string& log, const std::string& keptAs);

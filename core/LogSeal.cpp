// The current log's seal, kept by one writer under one lock.
#include "core/LogSeal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

#include "files/FileNames.h"
#include "files/LogFileError.h"
#include "files/PosixFile.h"
#include "files/WholeFileReplace.h"
#include "seal/SealFileNames.h"
#include "seal/SealKeys.h"
#include "seal/SealWriter.h"

namespace {

// Routes all sealing of the current log through one SealWriter, which UseSealKeys builds and
// sealMutex guards. BeginLogSeal names the log, SealLogLines and SealEventsLines hand over written
// bytes while that name matches, and FlushLogSeal has the writer put them on disk. CopyLogSeal
// moves the writer to a new name and EndLogSeal stops it. sealMutex is not recursive, so functions
// here that lock it must not call one another.
std::mutex sealMutex;
std::unique_ptr<SealKeys> sealKeys;
std::unique_ptr<SealWriter> sealWriter;
// Why the seal could not be begun, told with every flush until a seal begins; and whether the
// last flush failed.
std::string beginFailure;
bool failing = false;

// Copies `from` to `to` whole, replacing a regular file there; 0 when `from` is not there.
int CopyWhole(const std::string& from, const std::string& to) {
  UniqueFd in;
  // ENOENT counts as success, so a log without an events file copies without complaint; whatever
  // stands at `to` then stays.
  if (const int error = OpenRegularFd(from.c_str(), O_RDONLY | O_NOFOLLOW, 0, in)) {
    return error == ENOENT ? 0 : error;
  }
  const ReplaceFailure failure = ReplaceWhole(to, 0, [&in](UniqueFd& out) {
    bool readFailed = false;
    if (const int error = CopyToEnd(in.Get(), out.Get(), readFailed)) return error;
    // Synced before closing, so that a late write error still comes back through the callback as a
    // failed copy.
    if (const int error = SyncFd(out.Get())) return error;
    return CloseFd(out);
  });
  return failure.error;
}

// Gives `from` the name `to` as well, never replacing anything there, then drops `from`.
int MoveWithoutReplacing(const std::string& from, const std::string& to) {
  // link() fails with EEXIST when `to` is taken, where rename() would overwrite it. `from` is
  // dropped only once the second name exists, so the file is never without a name.
  if (::link(from.c_str(), to.c_str()) != 0) return errno == ENOENT ? 0 : errno;
  return ::unlink(from.c_str()) == 0 ? 0 : errno;
}

}  // namespace

void UseSealKeys(const std::string& dir) {
  const std::lock_guard lock(sealMutex);
  // The writer was built on *sealKeys, so it must go before the keys do.
  sealWriter.reset();
  sealKeys.reset();
  beginFailure.clear();
  failing = false;
  if (dir.empty()) return;
  sealKeys = std::make_unique<SealKeys>(dir);
  sealWriter = std::make_unique<SealWriter>(*sealKeys);
}

std::optional<VerificationKey> SealVerificationKey(std::string& error) {
  const std::lock_guard lock(sealMutex);
  if (!sealKeys) {
    error = "No sealing keys are in use.";
    return std::nullopt;
  }
  try {
    return sealKeys->Key();
  } catch (const SealError& failure) {
    error = failure.what();
    return std::nullopt;
  }
}

void AdvanceSealKeys() {
  const std::lock_guard lock(sealMutex);
  if (!sealKeys) return;
  try {
    sealKeys->Advance();
  } catch (const SealError&) {
    // Told by the next flush, which moves the keys on too.
  }
}

void BeginLogSeal(const std::string& logName) {
  const std::lock_guard lock(sealMutex);
  if (!sealWriter) return;
  beginFailure = sealWriter->Begin(logName);
  failing = !beginFailure.empty();
}

void EndLogSeal() {
  const std::lock_guard lock(sealMutex);
  if (sealWriter) sealWriter->End();
  beginFailure.clear();
  failing = false;
}

void SealLogLines(const std::string& logName, std::string_view bytes) {
  const std::lock_guard lock(sealMutex);
  // Bytes for another log are dropped without an error: while "a.txt" is being sealed, lines for
  // "b.txt" change nothing.
  if (sealWriter && sealWriter->Sealing() && sealWriter->LogName() == logName) {
    sealWriter->LogLines(bytes);
  }
}

// Called with the events file's own mutex held, so that lock is taken before sealMutex; taking
// them in the other order here could deadlock.
void SealEventsLines(const std::string& logName, std::string_view bytes) {
  const std::lock_guard lock(sealMutex);
  if (sealWriter && sealWriter->Sealing() && sealWriter->LogName() == logName) {
    sealWriter->EventsLines(bytes);
  }
}

std::string FlushLogSeal() {
  const std::lock_guard lock(sealMutex);
  // `failing` needs no update on this path: BeginLogSeal set it along with the message, so
  // LogSealBehind already answers true.
  if (!beginFailure.empty()) return beginFailure;
  if (!sealWriter) return {};
  const std::string failure = sealWriter->Flush();
  failing = !failure.empty();
  return failure;
}

bool LogSealBehind() {
  const std::lock_guard lock(sealMutex);
  return failing;
}

std::string CopyLogSeal(const std::string& from, const std::string& to) {
  const std::lock_guard lock(sealMutex);
  if (!sealWriter || !sealWriter->Sealing() || sealWriter->LogName() != from) return {};
  for (const auto& [source, target] : {std::pair{SealFileNameFor(from), SealFileNameFor(to)},
                                       std::pair{EventsFileNameFor(from), EventsFileNameFor(to)}}) {
    if (const int error = CopyWhole(source, target)) {
      // Either copy failing ends sealing, even when the seal itself was copied, since seal and
      // events file must both be at `to` before sealing can go on there.
      sealWriter->End();
      return MakeLogFileError("copy the seal to", target, error, FileRole::New).what() +
             std::string(" The log is saved, but its records are no longer sealed.");
    }
  }
  // Reached only after both copies. From here lines must arrive under the name `to`; those still
  // named `from` are ignored.
  sealWriter->MovedTo(to);
  return {};
}

std::string CopyEventsOfViewedLog(const std::string& from, const std::string& to) {
  const std::lock_guard lock(sealMutex);
  const std::string target = EventsFileNameFor(to);
  // Works from the file names alone, so it needs no keys and leaves the writer as it was.
  if (const int error = CopyWhole(EventsFileNameFor(from), target)) {
    return MakeLogFileError("copy the events file to", target, error, FileRole::New).what() +
           std::string(" The log is saved, without its notes and events.");
  }
  return {};
}

std::string KeepLogSealWith(const std::string& log, const std::string& keptAs) {
  const std::lock_guard lock(sealMutex);
  for (const auto& [source, target] :
       {std::pair{SealFileNameFor(log), SealFileNameFor(keptAs)},
        std::pair{EventsFileNameFor(log), EventsFileNameFor(keptAs)}}) {
    // The seal moves first and stays moved if the events file then fails. Calling again is
    // harmless for it: its old name is gone, which counts as success.
    if (const int error = MoveWithoutReplacing(source, target)) {
      return MakeLogFileError("keep the seal as", target, error, FileRole::New).what();
    }
  }
  return {};
}

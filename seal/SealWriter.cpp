// Writing a log's seal.
#include "seal/SealWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/LogFileError.h"
#include "files/PosixFile.h"
#include "files/WholeFileReplace.h"
#include "seal/SealFileNames.h"

namespace {

// Turns lines written to a log and its events file into seal entries, and signs those entries
// together with running hashes of both files. Begin resets the state, makes the seal file and runs
// the first Flush. After that LogLines and EventsLines only fill pending_ and the hashes in
// memory, and Flush alone touches the disk: entries go in from kSealEntriesStart on, the signature
// into one of two slots. written_ and sequence_ advance only after the file was synced and closed,
// so a failed Flush can be repeated over the same bytes.
int WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t done = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write of nothing would otherwise loop without end, so it counts as an I/O error.
    if (done == 0) return EIO;
    // A short write goes on where it stopped: if 60 of 100 bytes were taken, the next call writes
    // 40 at offset + 60.
    bytes.remove_prefix(static_cast<std::size_t>(done));
    offset += done;
  }
  return 0;
}

// Gives 0 for a missing file, for one that is not regular and for a symbolic link, which lstat
// does not follow.
uint64_t FileSizeAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<uint64_t>(st.st_size);
}

}  // namespace

std::string SealWriter::Begin(const std::string& logName) {
  End();
  SealKeys::Signer signer;
  try {
    signer.root = keys_.Key();
    keys_.CurrentSigner(signer);
  } catch (const SealError& error) {
    return error.what();
  }
  logName_ = logName;
  randombytes_buf(logId_.data(), logId_.size());
  log_ = StreamHash();
  events_ = StreamHash();
  seal_ = StreamHash();
  logBytes_ = logLines_ = eventsBytes_ = eventsLines_ = 0;
  written_ = 0;
  pending_.clear();
  sequence_ = 0;
  last_.reset();
  epochEntry_.reset();
  dayEntry_.reset();

  SealKeyEntry key;
  key.root = signer.root;
  key.terms = signer.terms;
  key.logId = logId_;
  key.created = keys_.Now();
  // Measured before any events line is taken: with 500 bytes already there, sealing starts at byte
  // 500, while eventsBytes_ counts from 0.
  key.eventsStart = FileSizeAt(EventsFileNameFor(logName));
  Append(EncodeEntry(key));

  // The file is made whole with its first entries before it takes its name; Flush then signs.
  const std::string name = SealFileNameFor(logName);
  // The head has both slots zeroed. Flush refuses a file shorter than kSealEntriesStart, even
  // while written_ is 0, so this space has to exist before the first Flush.
  std::string head(kSealMagic);
  head.append(2 * kSealSlotSize, '\0');
  const ReplaceFailure failure = ReplaceWhole(name, 0, [&head](UniqueFd& fd) {
    if (const int error = WriteAll(fd.Get(), head)) return error;
    if (const int error = SyncFd(fd.Get())) return error;
    return CloseFd(fd);
  });
  if (failure.error != 0) {
    return MakeLogFileError("make the seal", name, failure.error, FileRole::New).what();
  }
  active_ = true;
  flushed_ = false;
  return Flush();
}

void SealWriter::End() {
  active_ = false;
  pending_.clear();
}

// The hash and the pending bytes have to grow together: the signature covers seal_'s digest along
// with a length counted from written_ and pending_.
void SealWriter::Append(const std::string& entry) {
  seal_.Add(entry);
  pending_ += entry;
}

// Each line keeps its '\n', so "a\nb\n" gives two entries over two bytes each. The same bytes go
// into the file's own hash, in order. A tail without '\n' would count as a line of its own.
void SealWriter::Take(SealEntryType type, std::string_view bytes, StreamHash& hash,
                      uint64_t& count) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view line =
        bytes.substr(0, end == std::string_view::npos ? bytes.size() : end + 1);
    Append(EncodeLineEntry(type, LineCheck(line)));
    hash.Add(line);
    ++count;
    bytes.remove_prefix(line.size());
  }
}

void SealWriter::LogLines(std::string_view bytes) {
  if (!active_) return;
  logBytes_ += bytes.size();
  Take(SealEntryType::LogLine, bytes, log_, logLines_);
  flushed_ = false;
}

void SealWriter::EventsLines(std::string_view bytes) {
  if (!active_) return;
  eventsBytes_ += bytes.size();
  Take(SealEntryType::EventsLine, bytes, events_, eventsLines_);
  flushed_ = false;
}

// Runs before the coverage is computed, so that the new signature covers what is added here. If
// epoch 7 signed last and the signer is now at 8, the close entry of 7 comes first, then a day
// entry if the day changed, then the entry of epoch 8. Should the write fail, these stay in
// pending_ and the remembered values keep a retry from adding them twice.
void SealWriter::KeepUp(const SealKeys::Signer& signer) {
  // An epoch that is over keeps its last signature in the seal for good: its key is gone, so
  // no later key can sign over what it covered.
  if (last_ && last_->epoch != signer.epoch.epoch) {
    Append(EncodeCloseEntry(*last_));
    last_.reset();
  }
  // An empty optional differs from any number, so the first Flush after Begin writes both the day
  // and the epoch entry.
  if (dayEntry_ != signer.day.day) {
    Append(EncodeEntry(signer.day));
    dayEntry_ = signer.day.day;
  }
  if (epochEntry_ != signer.epoch.epoch) {
    Append(EncodeEntry(signer.epoch));
    epochEntry_ = signer.epoch.epoch;
  }
}

std::string SealWriter::Flush() {
  if (!active_ || !Behind()) return {};
  const std::string name = SealFileNameFor(logName_);
  SealKeys::Signer signer;
  try {
    keys_.CurrentSigner(signer);
  } catch (const SealError& error) {
    return error.what();
  }
  KeepUp(signer);

  SealCoverage coverage;
  coverage.epoch = signer.epoch.epoch;
  // A clock set back must not date the signature before the start of the epoch whose key makes it.
  coverage.time = std::max(keys_.Now(), signer.terms.EpochStart(signer.epoch.epoch));
  coverage.logBytes = logBytes_;
  coverage.logLines = logLines_;
  coverage.eventsBytes = eventsBytes_;
  coverage.eventsLines = eventsLines_;
  coverage.sealBytes = written_ + pending_.size();
  coverage.signature = SignMessage(
      signer.pair, CoverageMessage(logId_, coverage, log_.Digest(), events_.Digest(),
                                   seal_.Digest()));
  SealSlot slot{sequence_ + 1, coverage};

  UniqueFd fd;
  int error = OpenRegularFd(name.c_str(), O_RDWR | O_NOFOLLOW, 0, fd);
  off_t size = 0;
  if (error == 0) error = FileSize(fd.Get(), size);
  // Writing at the old offset in a shortened file would leave a gap of zeros where signed entries
  // were, so nothing is written.
  if (error == 0 && static_cast<uint64_t>(size) < kSealEntriesStart + written_) {
    return "The seal " + name + " was cut short by someone else; the log's records are no longer "
           "sealed. Save the log under a new name to start a new seal.";
  }
  if (error == 0) error = WriteAllAt(fd.Get(), pending_, kSealEntriesStart + written_);
  // The slot last: it names only entries already written.
  if (error == 0) {
    // Sequence 1 goes to the second slot, 2 to the first, 3 to the second again. As sequence_
    // stays put on failure, a retry uses the same slot and the last good signature in the other
    // one is not overwritten.
    error = WriteAllAt(fd.Get(), EncodeSlot(slot),
                       static_cast<off_t>(kSealMagic.size() + (slot.sequence % 2) * kSealSlotSize));
  }
  if (error == 0) error = SyncFd(fd.Get());
  // Closing can report a write error too, but an earlier error is the one told to the user.
  const int closeError = fd.IsOpen() ? CloseFd(fd) : 0;
  if (error == 0) error = closeError;
  if (error != 0) {
    return MakeLogFileError("write the seal", name, error).what() +
           std::string(" The records are kept and sealed as soon as it can be written.");
  }
  written_ += pending_.size();
  pending_.clear();
  sequence_ = slot.sequence;
  last_ = coverage;
  flushed_ = true;
  return {};
}

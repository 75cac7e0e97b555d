// Checking a log and its events file against the seal beside them.
#include "seal/SealVerifier.h"

#include <fcntl.h>

#include <cerrno>
#include <thread>

#include "files/FileNames.h"
#include "files/LocaleFormats.h"
#include "files/LogFileError.h"
#include "files/LogRecord.h"
#include "files/PosixFile.h"
#include "seal/FileWalk.h"
#include "seal/FirstChange.h"
#include "seal/MappedFile.h"
#include "seal/SealCrypto.h"
#include "seal/SealFileNames.h"
#include "seal/SealReading.h"

namespace {

std::string WithThousands(uint64_t n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ",");
  return digits;
}

std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Lines a run that only views a sealed log adds to its events file after the seal: the notes
// written on its chart, and that run's own start and end. They change nothing that was
// recorded, and are told apart from what was sealed rather than called a change.
bool AddedByAViewer(std::string_view line) {
  line = WithoutLineEnd(line);
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return false;
  const std::string_view rest = line.substr(tab + 1);
  const std::string_view kind = rest.substr(0, rest.find('\t'));
  return kind == "NOTE" || kind == "NOTE-CHANGED" || kind == "NOTE-REMOVED" ||
         kind == "PROGRAM-START" || kind == "PROGRAM-END";
}

std::string Plural(uint64_t n, const std::string& one) {
  return WithThousands(n) + " " + one + (n == 1 ? "" : "s");
}

// One file's lines compared with the check sums the seal holds for them.
struct Compared {
  FileWalk walk;
  std::optional<uint64_t> firstDiffers;  // the line, from 0
  std::vector<uint32_t> foundThere;      // the file's check sums from that line, up to three
  int error = 0;
  bool missing = false;
};

// With no `sealed` the lines are only counted and hashed: the first pass, which is enough when
// every signature holds.
Compared Compare(const std::string& path, uint64_t offset, const std::vector<uint32_t>* sealed,
                 const std::vector<uint64_t>& marks,
                 const std::function<void(uint64_t, std::string_view)>& also) {
  Compared result;
  UniqueFd fd;
  result.error = OpenRegularFd(path.c_str(), O_RDONLY, 0, fd);
  if (result.error == ENOENT) {
    result.error = 0;
    result.missing = true;
    if (sealed && !sealed->empty()) result.firstDiffers = 0;
    result.walk.hashes[0] = StreamHash().Digest();
    return result;
  }
  if (result.error != 0) return result;
  result.error = WalkFile(
      fd.Get(), offset, marks,
      [&](uint64_t index, std::string_view line) {
        if (also) also(index, line);
        if (!sealed) return;
        if (result.firstDiffers) {
          if (result.foundThere.size() < 3) result.foundThere.push_back(LineCheck(line));
          return;
        }
        if (index >= sealed->size()) return;  // past what the seal holds: judged by coverage
        if (LineCheck(line) == (*sealed)[index]) return;
        result.firstDiffers = index;
        result.foundThere.push_back(LineCheck(line));
      },
      result.walk);
  if (sealed && !result.firstDiffers && result.walk.lines < sealed->size()) {
    result.firstDiffers = result.walk.lines;  // lines the seal holds are missing at the end
  }
  return result;
}

// The times of the first and last records, with their dates: the header's date and a day more
// for every midnight passed, as a replay counts them.
class RecordTimes {
 public:
  void Line(uint64_t index, std::string_view line) {
    line = WithoutLineEnd(line);
    if (index == 0) {
      haveDate_ = ParseShortDate(HeaderDateOf(line), date_);
      return;
    }
    if (index < 2) return;
    ++records_;
    double time = 0.0;
    if (!RecordTimeOf(line, time)) {
      if (records_ == 1) first_ = std::string(line.substr(0, 40));
      last_ = std::string(line.substr(0, 40));
      lastTimed_ = false;
      return;
    }
    if (time + days_ < previous_) days_ += 1.0;
    previous_ = time + days_;
    if (records_ == 1) first_ = Text(previous_);
    lastTimed_ = true;
    lastValue_ = previous_;
  }
  uint64_t Records() const { return records_; }
  std::string First() const { return first_; }
  std::string Last() const { return lastTimed_ ? Text(lastValue_) : last_; }

 private:
  std::string Text(double at) const {
    if (!haveDate_) return FormatLongTime(at);
    return FormatShortDate(date_ + at) + " " + FormatLongTime(date_ + at);
  }

  DateTime date_ = 0.0;
  bool haveDate_ = false;
  uint64_t records_ = 0;
  double days_ = 0.0;
  double previous_ = 0.0;
  std::string first_;
  std::string last_;
  bool lastTimed_ = false;
  double lastValue_ = 0.0;
};

bool KeysHold(const SealReading& reading) {
  const KeyTerms& terms = reading.key->terms;
  for (const auto& [number, day] : reading.days) {
    if (!SignatureHolds(reading.key->root.bytes, DayCertificateMessage(terms, number, day.dayKey),
                        day.certificate) ||
        !SignatureHolds(day.dayKey, EpochTreeMessage(number, day.treeRoot), day.treeSignature)) {
      return false;
    }
  }
  for (const auto& [number, epoch] : reading.epochs) {
    const auto day = reading.days.find(number / terms.epochsPerDay);
    if (day == reading.days.end() || epoch.path.size() != kEpochTreeDepth ||
        RootFromPath(EpochLeaf(number, epoch.key), number % terms.epochsPerDay, epoch.path) !=
            day->second.treeRoot) {
      return false;
    }
  }
  return true;
}

bool SignatureOver(const SealReading& reading, const SealSignatureAt& at, const FileWalk& log,
                   const FileWalk& events) {
  const SealCoverage& c = at.coverage;
  const auto epoch = reading.epochs.find(c.epoch);
  const auto logHash = log.hashes.find(c.logBytes);
  const auto eventsHash = events.hashes.find(c.eventsBytes);
  if (epoch == reading.epochs.end() || !at.sealHash || logHash == log.hashes.end() ||
      eventsHash == events.hashes.end()) {
    return false;
  }
  return SignatureHolds(
      epoch->second.key,
      CoverageMessage(reading.key->logId, c, logHash->second, eventsHash->second, *at.sealHash),
      c.signature);
}

void Altered(SealCheck& check, uint64_t record, uint64_t line, const std::string& file,
             const std::string& kind, const std::string& sentence) {
  check.outcome = SealCheck::Outcome::Altered;
  check.record = record;
  check.line = line;
  check.file = file;
  check.kind = kind;
  check.message = sentence;
}

std::string KeySentence(const SealCheck& check) {
  if (check.keyGiven) return "Checked with the key given, " + KeyText(check.key) + ".";
  return "Checked against the key written in the seal, " + KeyText(check.key) +
         "; give --key with the key kept from the computer that recorded the log to know it was "
         "sealed there.";
}

// Whether each signature holds, checked on two threads: a long log keeps one for every
// epoch it lasted.
std::vector<char> CheckSignatures(const SealReading& reading,
                                  const std::vector<const SealSignatureAt*>& signatures,
                                  const FileWalk& log, const FileWalk& events) {
  std::vector<char> holds(signatures.size(), 0);
  const auto checkFrom = [&](std::size_t first) {
    for (std::size_t i = first; i < signatures.size(); i += 2) {
      holds[i] = SignatureOver(reading, *signatures[i], log, events);
    }
  };
  std::thread other(checkFrom, 1);
  checkFrom(0);
  other.join();
  return holds;
}

// Names the first line of the log, or else of the events file, that differs from its seal.
bool FirstChangeFound(SealCheck& check, const std::string& logPath, const std::string& eventsPath,
                      const SealReading& reading, const Compared& log, const Compared& events) {
  if (log.firstDiffers) {
    const uint64_t at = *log.firstDiffers;
    if (at < 2) {
      Altered(
          check, 0, at + 1, logPath, "the header changed",
          "altered: the header of " + logPath + " changed (line " + std::to_string(at + 1) + ").");
      return true;
    }
    const std::string words =
        ChangeWords(KindOfChange(reading.logChecks, at, log.foundThere), "record");
    Altered(check, at - 1, at + 1, logPath, words,
            "altered at record " + WithThousands(at - 1) + " (line " + WithThousands(at + 1) +
                " of " + logPath + "): " + words + ". The records before it are as sealed.");
    return true;
  }
  if (events.firstDiffers) {
    const uint64_t at = *events.firstDiffers;
    const std::string words =
        events.missing
            ? "the events file removed"
            : ChangeWords(KindOfChange(reading.eventsChecks, at, events.foundThere), "events line");
    Altered(check, 0, at + 1, eventsPath, words,
            "altered: " + words + " in " + eventsPath + " (at the " + Plural(at + 1, "line") +
                " sealed there, counted from where the seal began; the log's records are as "
                "sealed).");
    return true;
  }
  return false;
}

}  // namespace

SealCheck VerifySeal(const std::string& logPath, const std::optional<VerificationKey>& key) {
  SealCheck check;
  check.keyGiven = key.has_value();
  const std::string sealPath = SealFileNameFor(logPath);
  const std::string eventsPath = EventsFileNameFor(logPath);
  if (!SealCryptoReady()) {
    check.message = "Cannot check the seal: the sealing library cannot start.";
    return check;
  }

  MappedFile sealFile;
  if (const int error = sealFile.Map(sealPath)) {
    check.message = error == ENOENT
                        ? "The log " + logPath + " has no seal beside it (" + sealPath + ")."
                        : std::string(MakeLogFileError("read the seal", sealPath, error).what());
    return check;
  }
  // The lines' check sums are read only if the second pass needs them.
  const SealReading reading = ReadSeal(sealFile.Bytes(), /*withChecks=*/false);
  if (!reading.key) {
    check.message =
        "The file " + sealPath + " is no seal that can be read: " + reading.problem + ".";
    if (reading.problem != "it is not a seal") {
      Altered(check, 0, 0, sealPath, "the seal edited",
              "altered: the seal " + sealPath + " was edited (" + reading.problem + ").");
    }
    return check;
  }
  check.key = reading.key->root;
  if (key && *key != reading.key->root) {
    check.outcome = SealCheck::Outcome::WrongKey;
    check.message = "The key given does not fit the seal of " + logPath + ": it was sealed with " +
                    KeyText(reading.key->root) + ", not " + KeyText(*key) + ".";
    return check;
  }
  if (!reading.problem.empty()) {
    Altered(check, 0, 0, sealPath, "the seal edited",
            "altered: the seal " + sealPath + " was edited (" + reading.problem + "). " +
                KeySentence(check));
    return check;
  }
  if (!KeysHold(reading)) {
    Altered(check, 0, 0, sealPath, "the seal's keys changed",
            "altered: the keys in the seal " + sealPath + " are not the ones the key signed. " +
                KeySentence(check));
    return check;
  }

  std::vector<uint64_t> logMarks{0};
  std::vector<uint64_t> eventsMarks{0};
  std::vector<const SealSignatureAt*> signatures;
  for (const auto* list : {&reading.closes, &reading.slots}) {
    for (const SealSignatureAt& at : *list) {
      logMarks.push_back(at.coverage.logBytes);
      eventsMarks.push_back(at.coverage.eventsBytes);
      signatures.push_back(&at);
    }
  }

  // The first pass hashes and counts only: the log on a thread of its own, the events file on
  // this one. When every signature holds, that is all a check needs.
  RecordTimes times;
  Compared log;
  std::thread walker([&] {
    log = Compare(logPath, 0, nullptr, logMarks,
                  [&times](uint64_t index, std::string_view line) { times.Line(index, line); });
  });
  // Whether each events line is one a viewer adds, for the lines after the seal's end.
  std::vector<bool> viewerLines;
  const Compared events = Compare(eventsPath, reading.key->eventsStart, nullptr, eventsMarks,
                                  [&viewerLines](uint64_t, std::string_view line) {
                                    viewerLines.push_back(AddedByAViewer(line));
                                  });
  walker.join();
  if (log.error != 0 || log.missing) {
    check.message = log.missing ? "The log " + logPath + " is not there."
                                : MakeLogFileError("read the log", logPath, log.error).what();
    check.outcome = SealCheck::Outcome::NoSeal;
    return check;
  }
  if (events.error != 0) {
    check.message = MakeLogFileError("read the events file", eventsPath, events.error).what();
    check.outcome = SealCheck::Outcome::NoSeal;
    return check;
  }
  check.records = times.Records();
  check.firstTime = times.First();
  check.lastTime = times.Last();

  const std::vector<char> holds = CheckSignatures(reading, signatures, log.walk, events.walk);
  // Every kept signature must hold, in order; then the latest slot that holds says how far the
  // seal goes.
  const SealCoverage* previous = nullptr;
  const SealSignatureAt* broken = nullptr;
  std::size_t index = 0;
  for (; index < reading.closes.size(); ++index) {
    const SealSignatureAt& close = reading.closes[index];
    const bool ordered = !previous || (close.coverage.epoch > previous->epoch &&
                                       close.coverage.logLines >= previous->logLines);
    if (!ordered || !holds[index]) {
      broken = &close;
      break;
    }
    previous = &close.coverage;
  }
  const SealCoverage* covered = nullptr;
  if (!broken) {
    for (std::size_t i = 0; i < reading.slots.size(); ++i) {
      const SealSignatureAt& slot = reading.slots[i];
      if ((!previous || slot.coverage.epoch >= previous->epoch) &&
          holds[reading.closes.size() + i]) {
        covered = &slot.coverage;
        break;
      }
    }
  }

  // A later slot that is whole, names only entries that are there, and does not hold was not
  // cut short by a power cut: it was changed.
  bool laterBroken = false;
  if (covered && !reading.cutShort && &reading.slots.front().coverage != covered) {
    laterBroken = reading.slots.front().coverage.sealBytes <= reading.entryBytes;
  }
  if (!covered || laterBroken) {
    // Something does not hold: the second pass compares line by line to find the first change.
    const SealReading lines = ReadSeal(sealFile.Bytes());
    const Compared logLines = Compare(logPath, 0, &lines.logChecks, {}, {});
    const Compared eventsLines =
        Compare(eventsPath, reading.key->eventsStart, &lines.eventsChecks, {}, {});
    if (FirstChangeFound(check, logPath, eventsPath, lines, logLines, eventsLines)) {
      check.message += " " + KeySentence(check);
      return check;
    }
    const SealCoverage* holding = covered ? covered : previous;
    const uint64_t from = holding ? holding->logLines : 0;
    const uint64_t record = from >= 2 ? from - 1 : 1;
    if (broken || laterBroken) {
      Altered(check, record, from + 1, sealPath, "the seal's signature broken",
              "altered at record " + WithThousands(record) + ": the seal's signature over lines " +
                  WithThousands(from + 1) + " to " +
                  WithThousands(broken ? broken->coverage.logLines
                                       : reading.slots.front().coverage.logLines) +
                  " of " + logPath + " does not hold: the seal or the records were edited. " +
                  KeySentence(check));
      return check;
    }
    // No latest signature holds: the seal lost its end, or its signatures were changed.
    bool cut = reading.cutShort;
    for (const SealSignatureAt& slot : reading.slots) {
      cut = cut || slot.coverage.sealBytes > reading.entryBytes;
    }
    const std::string kind = cut ? "the seal cut short" : "the seal's signature broken";
    Altered(check, record, from + 1, sealPath, kind,
            "altered at record " + WithThousands(record) + ": " + kind + " (" + sealPath +
                "); nothing after line " + WithThousands(from) + " of " + logPath +
                " is vouched for. " + KeySentence(check));
    return check;
  }

  const uint64_t sealedLines = covered->logLines;
  check.sealedRecords = sealedLines > 2 ? sealedLines - 2 : 0;
  const uint64_t logLines = log.walk.lines + (log.walk.partTail ? 1 : 0);
  const uint64_t eventsLines = events.walk.lines + (events.walk.partTail ? 1 : 0);
  if (logLines > sealedLines) {
    const uint64_t after = logLines - sealedLines;
    Altered(check, check.sealedRecords + 1, sealedLines + 1, logPath, "records not sealed",
            "intact to record " + WithThousands(check.sealedRecords) + ", the last sealed; the " +
                Plural(after, "line") + " after it, from line " + WithThousands(sealedLines + 1) +
                ", " + (after == 1 ? "was" : "were") +
                " written after the last seal: a power cut between a record and its seal, or "
                "lines added since. " +
                KeySentence(check));
    return check;
  }
  const auto viewerAfter = [&] {
    // A line cut short at the end is no viewer's whole line.
    if (events.walk.partTail) return false;
    for (uint64_t i = covered->eventsLines; i < eventsLines; ++i) {
      if (i >= viewerLines.size() || !viewerLines[i]) return false;
    }
    return true;
  };
  if (eventsLines > covered->eventsLines && viewerAfter()) {
    check.outcome = SealCheck::Outcome::Intact;
    check.linesAfterSeal = eventsLines - covered->eventsLines;
    check.message = "intact: " + Plural(check.records, "record") +
                    (check.records > 0 ? ", " + check.firstTime + " to " + check.lastTime : "") +
                    ", sealed to the last record; the " + Plural(check.linesAfterSeal, "line") +
                    " of " + eventsPath +
                    " after the seal (notes, or the start and end of a run that opened the log "
                    "to view it) " +
                    (check.linesAfterSeal == 1 ? "is" : "are") + " not covered by it\n" +
                    KeySentence(check);
    return check;
  }
  if (eventsLines > covered->eventsLines) {
    Altered(check, 0, covered->eventsLines + 1, eventsPath, "events lines not sealed",
            "The records are intact, but " + Plural(eventsLines - covered->eventsLines, "line") +
                " of " + eventsPath +
                " came after the last seal: a power cut between a line and its seal, or lines "
                "added since. " +
                KeySentence(check));
    return check;
  }
  check.outcome = SealCheck::Outcome::Intact;
  check.message = "intact: " + Plural(check.records, "record") +
                  (check.records > 0 ? ", " + check.firstTime + " to " + check.lastTime : "") +
                  ", sealed to the last record\n" + KeySentence(check);
  return check;
}

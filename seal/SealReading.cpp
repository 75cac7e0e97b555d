// Reading a seal file's entries.
#include "seal/SealReading.h"

#include <algorithm>

#include "seal/SealCrypto.h"

namespace {

// The hash of the entries' first bytes at each position asked for, which must be where an
// entry ends. Walks the entries' frames again rather than keep every end from the first pass.
void HashAt(std::string_view entries, std::vector<SealSignatureAt*> wanted) {
  // Sorted by position so that one pass of the stream hash serves them all.
  std::sort(wanted.begin(), wanted.end(), [](const SealSignatureAt* a, const SealSignatureAt* b) {
    return a->coverage.sealBytes < b->coverage.sealBytes;
  });
  StreamHash hash;
  std::size_t hashed = 0;
  std::size_t end = 0;  // the end of the entry reached
  for (SealSignatureAt* at : wanted) {
    const uint64_t position = at->coverage.sealBytes;
    while (end < position) {
      const SealEntryView view = NextEntry(entries.substr(end));
      if (view.status != SealEntryView::Status::Whole) break;
      end += view.size;
    }
    // With entries ending at 40 and 100, and 40, 70 and 100 asked for, 70 takes the walk on to 100
    // and gets no hash; 100 then matches and adds only the bytes from 40 on. A position past the
    // last whole entry is skipped the same way.
    if (end != position) continue;
    hash.Add(entries.substr(hashed, position - hashed));
    hashed = position;
    at->sealHash = hash.Digest();
  }
}

}  // namespace

SealReading ReadSeal(std::string_view bytes, bool withChecks) {
  SealReading reading;
  // The size test also ensures that both slots lie within the bytes.
  if (bytes.size() < kSealEntriesStart || bytes.substr(0, kSealMagic.size()) != kSealMagic) {
    reading.problem = "it is not a seal";
    return reading;
  }
  std::optional<SealSlot> slots[2];
  for (int i = 0; i < 2; ++i) {
    slots[i] = DecodeSlot(bytes.substr(kSealMagic.size() + i * kSealSlotSize, kSealSlotSize));
  }
  // Only two whole slots need putting in order; the loop below finds a single one in either place.
  if (slots[0] && slots[1] && slots[1]->sequence > slots[0]->sequence) std::swap(slots[0], slots[1]);
  for (const std::optional<SealSlot>& slot : slots) {
    if (slot) reading.slots.push_back({slot->coverage, true, std::nullopt});
  }

  const std::string_view entries = bytes.substr(kSealEntriesStart);
  std::size_t at = 0;
  while (reading.problem.empty()) {
    const SealEntryView view = NextEntry(entries.substr(at));
    if (view.status == SealEntryView::Status::End) break;
    // Not a problem in itself: the entries before it stay usable, and cutShort tells the caller.
    if (view.status == SealEntryView::Status::CutShort) {
      reading.cutShort = true;
      break;
    }
    if (view.status == SealEntryView::Status::Unknown) {
      // Positions count from the start of the file, so the first entry is at byte 8 + 2 * 140 =
      // 288.
      reading.problem = "an entry of no known kind at byte " + std::to_string(kSealEntriesStart + at);
      break;
    }
    const bool first = at == 0;
    bool fits = true;
    // Catches both a first entry that is not the key and a key entry further on.
    if (first != (view.type == SealEntryType::Key)) {
      fits = false;
    } else if (view.type == SealEntryType::Key) {
      reading.key = DecodeKeyEntry(view.payload);
      fits = reading.key.has_value();
    } else if (view.type == SealEntryType::LogLine || view.type == SealEntryType::EventsLine) {
      const std::optional<uint32_t> check = DecodeLineEntry(view.payload);
      fits = check.has_value();
      if (fits && withChecks) {
        (view.type == SealEntryType::LogLine ? reading.logChecks : reading.eventsChecks)
            .push_back(*check);
      }
    } else if (view.type == SealEntryType::Day) {
      const std::optional<SealDayEntry> day = DecodeDayEntry(view.payload);
      // emplace refuses a number already there, so a second entry for the same day does not fit;
      // epochs are treated alike.
      fits = day && reading.days.emplace(day->day, *day).second;
    } else if (view.type == SealEntryType::Epoch) {
      const std::optional<SealEpochEntry> epoch = DecodeEpochEntry(view.payload);
      fits = epoch && reading.epochs.emplace(epoch->epoch, *epoch).second;
    } else if (view.type == SealEntryType::Close) {
      const std::optional<SealCoverage> coverage = DecodeCoverage(view.payload);
      // A close entry can cover only entries that end before its own first byte.
      fits = coverage && coverage->sealBytes <= at;
      if (fits) reading.closes.push_back({*coverage, false, std::nullopt});
    }
    if (!fits) {
      reading.problem = "an entry out of place at byte " + std::to_string(kSealEntriesStart + at);
      break;
    }
    // Reached only by entries that fit, so entryBytes stops where the last accepted entry ends.
    at += view.size;
  }
  reading.entryBytes = at;
  if (reading.problem.empty() && !reading.key) reading.problem = "it has no key entry";

  // Gathered only now that closes and slots have stopped growing: a later push_back could move
  // their elements and leave these pointers dangling.
  std::vector<SealSignatureAt*> wanted;
  for (SealSignatureAt& close : reading.closes) wanted.push_back(&close);
  for (SealSignatureAt& slot : reading.slots) wanted.push_back(&slot);
  HashAt(entries.substr(0, at), wanted);
  return reading;
}

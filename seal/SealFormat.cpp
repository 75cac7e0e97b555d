// Encoding and decoding the seal file's entries and slots.
#include "seal/SealFormat.h"

#include <zlib.h>

namespace {

// Writes and reads the seal file's two shapes: entries, each a type byte, a 16-bit length and a
// payload, and slots of one fixed size that end in a check sum. NextEntry splits the first entry
// off a run of bytes, and the decoder for its type then takes the payload. Encoders and decoders
// must list the same fields in the same order and widths. Decoders check form only; whether a
// signature holds is not tested here.
std::string Framed(SealEntryType type, const std::string& payload) {
  std::string out;
  out += static_cast<char>(type);
  PutNumber<uint16_t>(out, static_cast<uint16_t>(payload.size()));
  out += payload;
  return out;
}

// Takes 52 bytes. The signature is left out because these same bytes go into the message that is
// signed; a changed order or width would break signatures already made, as well as the slots and
// close entries.
void PutCoverage(std::string& out, const SealCoverage& c) {
  PutNumber<uint32_t>(out, c.epoch);
  PutNumber<int64_t>(out, c.time);
  PutNumber<uint64_t>(out, c.logBytes);
  PutNumber<uint64_t>(out, c.logLines);
  PutNumber<uint64_t>(out, c.eventsBytes);
  PutNumber<uint64_t>(out, c.eventsLines);
  PutNumber<uint64_t>(out, c.sealBytes);
}

// Mirrors PutCoverage field by field. A short input shows only in the reader's state, so the
// caller has to check that before using the result.
SealCoverage TakeCoverage(SealByteReader& in) {
  SealCoverage c;
  c.epoch = in.Take<uint32_t>();
  c.time = in.Take<int64_t>();
  c.logBytes = in.Take<uint64_t>();
  c.logLines = in.Take<uint64_t>();
  c.eventsBytes = in.Take<uint64_t>();
  c.eventsLines = in.Take<uint64_t>();
  c.sealBytes = in.Take<uint64_t>();
  return c;
}

}  // namespace

uint32_t LineCheck(std::string_view line) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(line.data()), static_cast<uInt>(line.size())));
}

std::string CoverageMessage(const SealLogId& logId, const SealCoverage& coverage,
                            const SealHash& log, const SealHash& events, const SealHash& seal) {
  std::string message = "tlseal coverage";
  // The log's id ties the signature to one log: the same counts and hashes under another id make
  // another message.
  PutBytes(message, logId);
  PutCoverage(message, coverage);
  PutBytes(message, log);
  PutBytes(message, events);
  PutBytes(message, seal);
  return message;
}

std::string EncodeEntry(const SealKeyEntry& e) {
  std::string payload;
  PutBytes(payload, e.root.bytes);
  PutNumber<int64_t>(payload, e.terms.start);
  PutNumber<uint32_t>(payload, e.terms.epochSeconds);
  PutNumber<uint16_t>(payload, e.terms.epochsPerDay);
  PutNumber<uint32_t>(payload, e.terms.days);
  PutBytes(payload, e.logId);
  PutNumber<int64_t>(payload, e.created);
  PutNumber<uint64_t>(payload, e.eventsStart);
  return Framed(SealEntryType::Key, payload);
}

std::string EncodeEntry(const SealDayEntry& e) {
  std::string payload;
  PutNumber<uint32_t>(payload, e.day);
  PutBytes(payload, e.dayKey);
  PutBytes(payload, e.certificate);
  PutBytes(payload, e.treeRoot);
  PutBytes(payload, e.treeSignature);
  return Framed(SealEntryType::Day, payload);
}

std::string EncodeEntry(const SealEpochEntry& e) {
  std::string payload;
  PutNumber<uint32_t>(payload, e.epoch);
  PutBytes(payload, e.key);
  // The path must hold exactly kEpochTreeDepth hashes, because the decoder reads that many and
  // refuses a payload of any other length. With seven the payload is 4 + 32 + 7 * 32 = 260 bytes.
  for (const SealHash& step : e.path) PutBytes(payload, step);
  return Framed(SealEntryType::Epoch, payload);
}

std::string EncodeLineEntry(SealEntryType type, uint32_t check) {
  std::string out;
  // The same layout as Framed gives, written directly: type, length 4, check sum, 7 bytes in all.
  out += static_cast<char>(type);
  PutNumber<uint16_t>(out, 4);
  PutNumber<uint32_t>(out, check);
  return out;
}

std::string EncodeCloseEntry(const SealCoverage& coverage) {
  std::string payload;
  PutCoverage(payload, coverage);
  PutBytes(payload, coverage.signature);
  return Framed(SealEntryType::Close, payload);
}

std::string EncodeSlot(const SealSlot& slot) {
  std::string out;
  PutNumber<uint64_t>(out, slot.sequence);
  PutCoverage(out, slot.coverage);
  PutBytes(out, slot.coverage.signature);
  // Sequence, coverage and signature take 8 + 52 + 64 = 124 bytes; zeros fill the rest up to the
  // last four, so that the check sum stands at a fixed place.
  out.resize(kSealSlotSize - 4, '\0');
  // The sum is worked out before its first byte is appended, so it covers everything in front of
  // it, the padding included.
  PutNumber<uint32_t>(out, LineCheck(out));
  return out;
}

std::optional<SealKeyEntry> DecodeKeyEntry(std::string_view payload) {
  SealByteReader in(payload);
  SealKeyEntry e;
  e.root.bytes = in.TakeBytes<32>();
  e.terms.start = in.Take<int64_t>();
  e.terms.epochSeconds = in.Take<uint32_t>();
  e.terms.epochsPerDay = in.Take<uint16_t>();
  e.terms.days = in.Take<uint32_t>();
  e.logId = in.TakeBytes<16>();
  e.created = in.Take<int64_t>();
  e.eventsStart = in.Take<uint64_t>();
  // AtEnd() refuses a payload that is too short or too long, and Sane() keeps out terms such as
  // zero epochs per day before anyone reckons with them.
  if (!in.AtEnd() || !e.terms.Sane()) return std::nullopt;
  return e;
}

std::optional<SealDayEntry> DecodeDayEntry(std::string_view payload) {
  SealByteReader in(payload);
  SealDayEntry e;
  e.day = in.Take<uint32_t>();
  e.dayKey = in.TakeBytes<32>();
  e.certificate = in.TakeBytes<64>();
  e.treeRoot = in.TakeBytes<32>();
  e.treeSignature = in.TakeBytes<64>();
  if (!in.AtEnd()) return std::nullopt;
  return e;
}

std::optional<SealEpochEntry> DecodeEpochEntry(std::string_view payload) {
  SealByteReader in(payload);
  SealEpochEntry e;
  e.epoch = in.Take<uint32_t>();
  e.key = in.TakeBytes<32>();
  // The count is fixed, not taken from the payload's length; when bytes run out the reads fail and
  // AtEnd() refuses the entry.
  for (int i = 0; i < kEpochTreeDepth; ++i) e.path.push_back(in.TakeBytes<32>());
  if (!in.AtEnd()) return std::nullopt;
  return e;
}

std::optional<uint32_t> DecodeLineEntry(std::string_view payload) {
  SealByteReader in(payload);
  const uint32_t check = in.Take<uint32_t>();
  if (!in.AtEnd()) return std::nullopt;
  return check;
}

std::optional<SealCoverage> DecodeCoverage(std::string_view payload) {
  SealByteReader in(payload);
  SealCoverage c = TakeCoverage(in);
  c.signature = in.TakeBytes<64>();
  if (!in.AtEnd()) return std::nullopt;
  return c;
}

std::optional<SealSlot> DecodeSlot(std::string_view bytes) {
  if (bytes.size() != kSealSlotSize) return std::nullopt;
  // The sum is compared before any field is read, so a slot only partly written is turned down as
  // a whole.
  SealByteReader check(bytes.substr(kSealSlotSize - 4));
  if (check.Take<uint32_t>() != LineCheck(bytes.substr(0, kSealSlotSize - 4))) return std::nullopt;
  SealByteReader in(bytes);
  SealSlot slot;
  slot.sequence = in.Take<uint64_t>();
  if (slot.sequence == 0) return std::nullopt;  // never written
  slot.coverage = TakeCoverage(in);
  slot.coverage.signature = in.TakeBytes<64>();
  // Ok() and not AtEnd(), since the padding and the check sum are still unread here.
  if (!in.Ok()) return std::nullopt;
  return slot;
}

SealEntryView NextEntry(std::string_view bytes) {
  SealEntryView view;
  if (bytes.empty()) return view;
  // Type and length take three bytes; with fewer the length cannot be read. This also keeps the
  // subtraction of 3 below from wrapping round.
  if (bytes.size() < 3) {
    view.status = SealEntryView::Status::CutShort;
    return view;
  }
  const auto type = static_cast<SealEntryType>(bytes[0]);
  switch (type) {
    case SealEntryType::Key:
    case SealEntryType::Day:
    case SealEntryType::Epoch:
    case SealEntryType::LogLine:
    case SealEntryType::EventsLine:
    case SealEntryType::Close: break;
    // The type is judged before the length, so an unknown byte is reported as Unknown even when
    // the bytes after it are too few.
    default: view.status = SealEntryView::Status::Unknown; return view;
  }
  // The low byte comes first: 4 and 1 give 4 + 256 = 260. The casts to uint8_t matter where char
  // is signed, as a byte of 0x80 or more would turn negative.
  const std::size_t length =
      static_cast<uint8_t>(bytes[1]) | (std::size_t{static_cast<uint8_t>(bytes[2])} << 8);
  if (bytes.size() - 3 < length) {
    view.status = SealEntryView::Status::CutShort;
    return view;
  }
  view.status = SealEntryView::Status::Whole;
  view.type = type;
  // A view into the caller's bytes, not a copy, so those must outlive it.
  view.payload = bytes.substr(3, length);
  // Counts the three header bytes too, so the next entry begins `size` bytes on: 263 for a payload
  // of 260.
  view.size = 3 + length;
  return view;
}

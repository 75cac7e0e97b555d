// Telling a changed line from one removed, inserted or swapped.
#include "seal/FirstChange.h"

// Names the change at the first differing line by testing whether the lines found there match the
// sealed ones one place on, and puts the kind into words.
ChangeKind KindOfChange(const std::vector<uint32_t>& sealed, uint64_t at,
                        const std::vector<uint32_t>& found) {
  if (found.empty()) return ChangeKind::CutOff;
  const auto sealedAt = [&](uint64_t i) -> const uint32_t* {
    return i < sealed.size() ? &sealed[i] : nullptr;
  };
  const auto same = [](const uint32_t* a, uint32_t b) { return a && *a == b; };
  // With A B C sealed and `at` 0, finding B A is a swap, B C a removal, X A an insertion. The swap
  // comes first because it passes the removal's test too.
  if (found.size() >= 2 && same(sealedAt(at + 1), found[0]) && same(sealedAt(at), found[1])) {
    return ChangeKind::Swapped;
  }
  if (same(sealedAt(at + 1), found[0])) return ChangeKind::Removed;
  if (found.size() >= 2 && same(sealedAt(at), found[1])) return ChangeKind::Inserted;
  // Nothing is sealed at this place, so the line follows the last sealed one.
  if (at >= sealed.size()) return ChangeKind::Inserted;
  return ChangeKind::Changed;
}

std::string ChangeWords(ChangeKind kind, const std::string& what) {
  const std::string article = what.front() == 'e' ? "an " : "a ";
  switch (kind) {
    case ChangeKind::Changed: return article + what + " changed";
    case ChangeKind::Removed: return article + what + " removed";
    case ChangeKind::Inserted: return article + what + " inserted";
    case ChangeKind::Swapped: return "two " + what + "s swapped";
    case ChangeKind::CutOff: return "the end cut off";
  }
  return article + what + " changed";
}

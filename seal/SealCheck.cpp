// The exit status and the window's words for a seal's finding.
#include "seal/SealCheck.h"

// Turns a check's outcome into an exit status for the command line and a short text for the
// window.
int ExitStatusOf(const SealCheck& check) {
  switch (check.outcome) {
    case SealCheck::Outcome::Intact: return 0;
    case SealCheck::Outcome::Altered: return 1;
    case SealCheck::Outcome::NoSeal:
    case SealCheck::Outcome::WrongKey: return 2;
  }
  return 2;
}

std::string ShortSealText(const SealCheck& check) {
  switch (check.outcome) {
    case SealCheck::Outcome::Intact: return "sealed, intact";
    case SealCheck::Outcome::Altered:
      // Record 0 means the header or an events line, where a record number would mislead, so the
      // kind of change is told instead.
      if (check.record == 0) return "altered: " + check.kind;
      return "altered at record " + std::to_string(check.record);
    case SealCheck::Outcome::WrongKey: return "seal key does not fit";
    case SealCheck::Outcome::NoSeal: return {};
  }
  return {};
}

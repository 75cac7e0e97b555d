// What checking a log against its seal found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "seal/VerificationKey.h"

struct SealCheck {
  enum class Outcome {
    Intact,    // every record and events line is as sealed, to the last one
    Altered,   // a change was found, or records follow the last seal
    NoSeal,    // no seal beside the log, or not one that can be read as a seal
    WrongKey,  // the seal was made with another key than the one given
  };
  Outcome outcome = Outcome::NoSeal;

  // The log's records, and the time fields of the first and the last, as written.
  uint64_t records = 0;
  std::string firstTime;
  std::string lastTime;
  // Records the seal vouches for, from the first.
  uint64_t sealedRecords = 0;
  // Intact, with lines after the seal's end that a run viewing the log added to its events
  // file: notes, that run's start and end. The seal vouches for none of them.
  uint64_t linesAfterSeal = 0;

  // Where the first change is (Altered): the record's number from 1 (0 for the header or an
  // events line), its line in its file from 1, and the file.
  uint64_t record = 0;
  uint64_t line = 0;
  std::string file;
  // What kind of change it is, in a few words: "a record changed", "a record removed"...
  std::string kind;

  // The key the seal was made with, and whether it was checked against a key the user gave
  // (false: only against the key written in the seal itself).
  VerificationKey key;
  bool keyGiven = false;

  // The whole finding in one or two sentences, for the user.
  std::string message;
};

// 0 intact, 1 altered, 2 no seal or a key that does not fit: the command line's exit status.
int ExitStatusOf(const SealCheck& check);

// A few words for the window's status line: "sealed, intact", "altered at record 12", "seal
// key does not fit"; empty for a log without a seal.
std::string ShortSealText(const SealCheck& check);

// The notes of a log as they stand: each NOTE line adds one, a NOTE-CHANGED line gives it a new
// text and a NOTE-REMOVED line takes it away, in the order the lines were written.
#pragma once

#include <string>
#include <vector>

#include "annotate/RecordedEvents.h"
#include "base/DateTime.h"

struct Note {
  int number = 0;
  DateTime at = 0.0;  // the moment it is about
  std::string text;
  std::string user;  // who wrote it last

  friend bool operator==(const Note&, const Note&) = default;
};

class NoteBook {
 public:
  // Takes a line of the events file; lines of other kinds, and note lines that do not read as
  // one (a number that is no number, a change to a note that is not there), change nothing.
  // Says whether the notes changed.
  bool Take(const RecordedEvent& event);
  void Clear();

  // The notes standing, in the order of the moments they are about (of two at one moment, the
  // one written first).
  std::vector<Note> Notes() const;
  // The note with this number, or null.
  const Note* Find(int number) const;
  // The number a new note gets: one above every number used in the file so far, a note taken
  // away included, so that a number names one note for good.
  int NextNumber() const { return highest_ + 1; }

 private:
  std::vector<Note> notes_;  // in the order written
  int highest_ = 0;
};

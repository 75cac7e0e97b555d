// The notes as their lines leave them.
#include "annotate/NoteBook.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

// Replays note lines into the list of notes that stand. Take finds the note by its number, then
// adds, removes or rewrites it; a line is checked before anything changes, so a refused one leaves
// the notes as they were. A number starts at 1 and must fill its field: "7a" is none.
std::optional<int> NumberOf(const std::string& field) {
  int number = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
  if (error != std::errc() || end != field.data() + field.size() || number < 1) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

bool NoteBook::Take(const RecordedEvent& event) {
  const bool added = event.kind == "NOTE";
  const bool changed = event.kind == "NOTE-CHANGED";
  const bool removed = event.kind == "NOTE-REMOVED";
  if (!added && !changed && !removed) return false;
  // <user> <number> ...
  if (event.fields.size() < 2) return false;
  const std::optional<int> number = NumberOf(event.fields[1]);
  if (!number) return false;
  const auto it = std::find_if(notes_.begin(), notes_.end(),
                               [&](const Note& note) { return note.number == *number; });
  if (added) {
    if (event.fields.size() < 4 || it != notes_.end()) return false;
    const std::optional<DateTime> at = ParseEventsTime(event.fields[2], 'T');
    if (!at) return false;
    // This only rises until Clear, and a removal leaves it alone: with notes 1 and 2 added and 2
    // removed, NextNumber still gives 3.
    highest_ = std::max(highest_, *number);
    notes_.push_back(
        {*number, *at, UnescapeField(event.fields[3]), UnescapeField(event.fields[0])});
    return true;
  }
  if (it == notes_.end()) return false;
  if (removed) {
    notes_.erase(it);
    return true;
  }
  // A change carries user, number and text; the note keeps its moment and its place.
  if (event.fields.size() < 3) return false;
  it->text = UnescapeField(event.fields[2]);
  it->user = UnescapeField(event.fields[0]);
  return true;
}

void NoteBook::Clear() {
  notes_.clear();
  highest_ = 0;
}

std::vector<Note> NoteBook::Notes() const {
  std::vector<Note> sorted = notes_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Note& a, const Note& b) { return a.at < b.at; });
  return sorted;
}

const Note* NoteBook::Find(int number) const {
  const auto it = std::find_if(notes_.begin(), notes_.end(),
                               [number](const Note& note) { return note.number == number; });
  // The pointer leads into notes_, so it holds only until the next Take or Clear.
  return it == notes_.end() ? nullptr : &*it;
}

// What the events file beside the log shown holds for the chart: the alarm's and the meter's
// periods, and the notes. Read when a log comes to be shown, and kept up with every line the
// program writes to that file afterwards, taken as the file would give it back, so what the
// chart shows while measuring is what a replay of the log will show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "annotate/EventPeriods.h"
#include "annotate/NoteBook.h"
#include "annotate/RecordedEvents.h"

class LogAnnotations {
 public:
  // Reads the events file beside the log `logPath` in place of what was held. A log without
  // one has nothing to show; an events file that cannot be read leaves nothing either, and the
  // reason is returned, worded for the user (empty otherwise).
  std::string Load(const std::string& logPath);
  void Clear();

  // A line just written to the events file, its '\n' included or not. Says whether what the
  // chart shows changed.
  bool Take(std::string_view line);

  // The periods, those still going on lasting to `end`.
  std::vector<EventPeriod> Periods(DateTime end) const;
  // Whether a period is still going on, and so grows with every reading.
  bool AnyOpen() const;
  const NoteBook& Notes() const { return notes_; }
  // The latest moment a line of the recording itself (the alarm's, the meter's, a run's start
  // or end) was written; 0 while there is none. A period going on lasts at least to then.
  DateTime LastRecorded() const { return lastRecorded_; }
  // Counts every change of what is shown, so that a drawing can be left as it is until then.
  std::uint64_t Generation() const { return generation_; }

 private:
  bool Keep(RecordedEvent event);

  std::vector<RecordedEvent> events_;  // the alarm's, the meter's and the program's
  NoteBook notes_;
  std::uint64_t generation_ = 0;
  DateTime lastRecorded_ = 0.0;
};

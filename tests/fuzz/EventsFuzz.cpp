// Fuzz target for reading the events file back for the chart: any bytes as the file, read
// through a memory-backed file. Every event kept must be one the chart shows, with a time that
// reads back as it was written; the periods must run forwards, in order, those going on to the
// end given; the notes must keep one number each, below the next one given; and every field
// escaped for the file must come back unescaped as it was.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "annotate/EventPeriods.h"
#include "annotate/LogAnnotations.h"
#include "annotate/RecordedEvents.h"
#include "notify/AuditLines.h"
#include "notify/EventsTime.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

std::string WrittenTo(std::string_view bytes) {
  static const int fd = memfd_create("events-input", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(ftruncate(fd, 0) == 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, done);
    FUZZ_CHECK(n > 0);
    done += static_cast<std::size_t>(n);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const EventsRead read = ReadEventsFile(WrittenTo(bytes));
  FUZZ_CHECK(read.error.empty());
  FUZZ_CHECK(!read.missing);
  DateTime latest = 0.0;
  for (const RecordedEvent& event : read.events) {
    FUZZ_CHECK(ShownOnChart(event.kind));
    // The time is one the file could hold: written again, it is read the same.
    const std::optional<RecordedEvent> again =
        ParseEventsLine(EventsTime(event.time) + "\t" + event.kind);
    FUZZ_CHECK(again && again->time == event.time);
    if (event.time > latest) latest = event.time;
  }

  const std::vector<EventPeriod> periods = PeriodsOf(read.events, latest);
  for (std::size_t i = 0; i < periods.size(); ++i) {
    FUZZ_CHECK(periods[i].to >= periods[i].from);
    if (periods[i].open) FUZZ_CHECK(periods[i].to >= latest || periods[i].to == periods[i].from);
    if (i > 0) FUZZ_CHECK(periods[i - 1].from <= periods[i].from);
  }

  LogAnnotations annotations;
  for (const RecordedEvent& event : read.events) {
    std::string line = EventsTime(event.time) + "\t" + event.kind;
    for (const std::string& field : event.fields) line += "\t" + field;
    annotations.Take(line);
  }
  std::set<int> numbers;
  for (const Note& note : annotations.Notes().Notes()) {
    FUZZ_CHECK(numbers.insert(note.number).second);
    FUZZ_CHECK(note.number >= 1 && note.number < annotations.Notes().NextNumber());
  }

  FUZZ_CHECK(UnescapeField(EventsField(bytes)) == bytes);
  return 0;
}

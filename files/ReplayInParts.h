// The records of a long log read on two threads: the file is cut into parts at line boundaries,
// each part's records are read by whichever thread is free, and the calling thread hands their
// points on in the file's order. A replay stopped by a record says what the first such record
// says, as a replay on one thread does.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "files/LogLines.h"
#include "files/LogReplay.h"
#include "files/RecordStretch.h"

// A part is about this many bytes: small enough that the parts waiting for their turn hold
// little beside the points the replay keeps, large enough that handing them over costs nothing.
inline constexpr std::uint64_t kReplayPartBytes = 2 << 20;

// Where the records of a log start, and how large the file was when its replay began.
struct PartsPlan {
  off_t first = 0;
  std::uint64_t size = 0;
};

// Whether the records of the log open on `fd` are worth reading in parts: a regular file with
// many megabytes of them, on a machine with a second core.
bool WorthReadingInParts(int fd, const PartsPlan& plan);

// Reads the records from plan.first to the end of the file (past plan.size when the file has
// grown). Points go to `merge`; the records read, the title, the error go to `result`. Calls
// `progress` on the calling thread after each part; false when it cancelled the replay.
bool ReplayInParts(int fd, const std::string& name, const PartsPlan& plan, PointMerge& merge,
                   ReplayResult& result, const ReplayProgress& progress);

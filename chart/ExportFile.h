// An export written whole or not at all: a new file beside the chosen one, filled, synced,
// closed and renamed over it, so that a full or read-only disk, or a Cancel, leaves an earlier
// file byte for byte as it was and nothing beside it. WriteExportFile makes no Qt call: the
// CSV export writes from a thread of its own.
#pragma once

#include <functional>
#include <string>

#include "files/WholeFileReplace.h"

class QString;

// Writes the file `path` names (the name's bytes, as the system takes them). `fill` writes
// the content to the descriptor it is given and returns 0 or the errno of what failed
// (ECANCELED when the user gave the export up); the file is then synced and closed, every
// step checked. A symbolic link at `path` is followed, so that the file it names is replaced
// and the link stays; a folder, a named pipe or a device there is refused (at ReplaceStep::
// Create, with its kind as NotRegularKind gives it). A file that is replaced keeps its mode.
ReplaceFailure WriteExportFile(const std::string& path, const std::function<int(int fd)>& fill);

// Throws the failure as a message that says what failed, why and what to do: `action` is what
// the export does ("save the chart as"), `name` the file as the user chose it. Returns when
// the file was written.
void ThrowIfExportFailed(const ReplaceFailure& failure, const char* action, const QString& name);

// The name an export dialog proposes: the log's name and the span of the view, in the log's
// folder, so that files taken from one log sort together and say what they hold:
// "/data/qez1_2026-12-13_1400-1600.csv", or across days
// "/data/qez1_2026-12-13_2200-2026-12-14_0600.png".
#pragma once

#include <QString>

#include "base/DateTime.h"

// `logPath` is the log's path ("" when there is none: the name is then "temperature_…" in
// the current folder); `from` and `to` bound the view; `suffix` is the file's kind ("csv").
QString ExportName(const QString& logPath, DateTime from, DateTime to, const QString& suffix);

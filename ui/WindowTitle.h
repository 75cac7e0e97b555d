// The window's title: the log it records into, and word of what the user must not miss while
// it lasts (a meter gone, a reading that is old, the broker's trouble, the note of a start
// without a person).
#pragma once

#include <QString>

struct TitleParts {
  // How the log is named in the title: not yet (creation stopped before), as at the start,
  // or after its name changed (a save-as, a replayed log, readings held back saved elsewhere).
  enum class Log { None, Started, Renamed };
  Log log = Log::None;
  QString logName;
  // The port path of a meter whose device has gone, empty while it is there.
  QString meterGone;
  // Since when the meter has not answered, in the locale's long time; empty while it does.
  QString noReplySince;
  // What readings not reaching the broker is about, else empty.
  QString publishTrouble;
  // The latest message of a start without a person, until the start is done; else empty.
  QString unattendedNote;
};

QString WindowTitle(const TitleParts& parts);

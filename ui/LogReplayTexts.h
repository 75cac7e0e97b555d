// What opening a log says when the file holds no record: the open command and a comparison
// say it alike.
#pragma once

#include <QString>

inline QString NoRecordsText(const QString& name) {
  return QStringLiteral("%1 holds no temperature records.").arg(name);
}

inline QString NoRecordsDetails() {
  return QStringLiteral(
      "A temperature log has its header on line 1, an empty line 2 and one record on each line "
      "after them; this file ends before line 3.");
}

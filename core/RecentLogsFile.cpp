/*
 * Moves the recent logs between a RecentLogs list and a string list under one key of the "recent"
 * configuration, converting names with QFile's encoding functions in both directions.
 */
#include "core/RecentLogsFile.h"

#include <QFile>
#include <QStringList>
#include <vector>

namespace {

const ConfigFile& RecentFile() {
  static const ConfigFile file("recent");
  return file;
}

const QString kLogs = QStringLiteral("logs");

}  // namespace

RecentLogs LoadRecentLogs() {
  ConfigTrouble trouble;
  const QStringList kept = RecentFile().Load(trouble).value(kLogs).toStringList();
  if (trouble) TellOnce(trouble, "it is left alone and the list of recent logs starts empty");
  std::vector<std::string> names;
  // Names as the file system has them: bytes, which need not be UTF-8.
  for (const QString& name : kept) names.push_back(QFile::encodeName(name).toStdString());
  // The constructor normalises the names again, drops repeats and cuts to kMost, whatever the
  // stored list held.
  return RecentLogs(names);
}

ConfigTrouble SaveRecentLogs(const RecentLogs& logs) {
  QStringList names;
  for (const std::string& name : logs.Names()) names << QFile::decodeName(name.c_str());
  return RecentFile().Save({{kLogs, names}});
}

// Proposed names for exports.
#include "chart/ExportName.h"

#include <QDir>
#include <QFileInfo>
#include <ctime>

namespace {

// Joins the log's base name, the view's span and the suffix into a path in the log's folder. The
// span is built from local times, and its second date is left out when both ends fall on one day.
QString Day(const std::tm& at) {
  return QString::asprintf("%04d-%02d-%02d", at.tm_year + 1900, at.tm_mon + 1, at.tm_mday);
}

QString Minute(const std::tm& at) { return QString::asprintf("%02d%02d", at.tm_hour, at.tm_min); }

}  // namespace

QString ExportName(const QString& logPath, DateTime from, DateTime to, const QString& suffix) {
  const QFileInfo log(logPath);
  const QString stem = logPath.isEmpty() ? QStringLiteral("temperature") : log.completeBaseName();
  const QString folder = logPath.isEmpty() ? QDir::currentPath() : log.absolutePath();
  const std::tm start = LocalFromDateTime(from);
  const std::tm end = LocalFromDateTime(to);
  QString span = Day(start) + QLatin1Char('_') + Minute(start) + QLatin1Char('-');
  // The day of the year alone would take 1 January of two different years for the same day.
  const bool sameDay = start.tm_year == end.tm_year && start.tm_yday == end.tm_yday;
  if (!sameDay) span += Day(end) + QLatin1Char('_');
  span += Minute(end);
  return QDir(folder).filePath(stem + QLatin1Char('_') + span + QLatin1Char('.') + suffix);
}

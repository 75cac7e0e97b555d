// The window's title, with its blanks as users have always seen them.
#include "ui/WindowTitle.h"

QString WindowTitle(const TitleParts& parts) {
  QString title;
  // "Logger", a full stop and seven blanks at the start; five once the log has been renamed.
  if (parts.log == TitleParts::Log::Started) title = QStringLiteral("Logger.       ");
  if (parts.log == TitleParts::Log::Renamed) title = QStringLiteral("Logger.     ");
  if (parts.log != TitleParts::Log::None) title += parts.logName;
  // While the meter's device is gone the title says so, and that it is being looked for; the
  // beep of every cycle without a reply says it too. While the meter does not answer it says
  // since when, so that the reading on display is not taken for a live one.
  if (!parts.meterGone.isEmpty()) {
    title += QStringLiteral("  -  meter disconnected (") + parts.meterGone +
             QStringLiteral("), reconnecting");
  }
  if (!parts.noReplySince.isEmpty()) {
    title += QStringLiteral("  -  no reply since ") + parts.noReplySince;
  }
  if (!parts.publishTrouble.isEmpty()) title += QStringLiteral("  -  ") + parts.publishTrouble;
  if (!parts.unattendedNote.isEmpty()) title += QStringLiteral("  -  ") + parts.unattendedNote;
  return title;
}

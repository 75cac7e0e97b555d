// Holding addresses together in wrapped messages.
#include "ui/UnbrokenAddresses.h"

#include <QStringList>

// Splits the message at single spaces, rebuilds only the words holding "://" and joins them with
// the same spaces, so repeated blanks come through unchanged.
QString WithUnbrokenAddresses(const std::string& message) {
  QStringList words = QString::fromStdString(message).split(QLatin1Char(' '));
  for (QString& word : words) {
    if (!word.contains(QStringLiteral("://"))) continue;
    QString joined;
    for (const QChar c : word) {
      if (!joined.isEmpty()) joined += QChar(0x2060);
      joined += c;
    }
    word = joined;
  }
  return words.join(QLatin1Char(' '));
}

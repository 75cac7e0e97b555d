// The printed page's footer.
#include "chart/PrintFooter.h"

#include "chart/SpanText.h"
#include "files/LocaleFormats.h"

namespace {

QString When(DateTime at) {
  return QString::fromLocal8Bit(FormatShortDate(at)) + QLatin1Char(' ') +
         QString::fromLocal8Bit(FormatLongTime(at));
}

QString Figure(double value) { return QString::number(value, 'f', 2); }

QString Figures(const ViewStatistics& shown) {
  return shown.count == 0
             ? QStringLiteral("No temperature shown.")
             : QStringLiteral("Readings: %1   Minimum: %2   Maximum: %3   Mean: %4")
                   .arg(shown.count)
                   .arg(Figure(shown.minimum), Figure(shown.maximum), Figure(shown.mean));
}

}  // namespace

QStringList PrintFooterLines(const PrintFacts& facts) {
  QStringList first;
  if (!facts.logName.isEmpty()) first << QStringLiteral("Log: ") + facts.logName;
  first << QStringLiteral("Shown: %1 to %2 (%3)")
               .arg(When(facts.from), When(facts.to), SpanText(facts.to - facts.from));
  if (!facts.model.isEmpty()) first << QStringLiteral("Meter: ") + facts.model;
  if (facts.alarm) {
    first << QStringLiteral("Alarm: high %1, low %2").arg(facts.alarm->high).arg(facts.alarm->low);
  }
  QStringList lines = {first.join(QStringLiteral("   ")), Figures(facts.shown)};
  if (facts.compared) {
    lines << QStringLiteral("Compared with %1: %2")
                 .arg(facts.compared->description, Figures(facts.compared->shown));
  }
  return lines;
}

// The printed page's footer.
#include "chart/PrintFooter.h"

#include "chart/SpanText.h"
#include "files/LocaleFormats.h"

namespace {

// The footer is built from PrintFacts alone: a line of facts joined by spaces, a line of figures,
// and two more when a log is compared. Facts that are empty or unset are left out, but the span
// shown is always printed. Figures words the statistics of both logs and is called only for a
// count other than zero; a plain sentence stands in otherwise.
QString When(DateTime at) {
  return QString::fromLocal8Bit(FormatShortDate(at)) + QLatin1Char(' ') +
         QString::fromLocal8Bit(FormatLongTime(at));
}

QString Figure(double value) { return QString::number(value, 'f', 2); }

// "Readings: 73   Minimum: …", the first word as `readings` says it.
QString Figures(const ViewStatistics& shown, const QString& readings) {
  return QStringLiteral("%1: %2   Minimum: %3   Maximum: %4   Mean: %5")
      .arg(readings)
      .arg(shown.count)
      .arg(Figure(shown.minimum), Figure(shown.maximum), Figure(shown.mean));
}

}  // namespace

QStringList PrintFooterLines(const PrintFacts& facts) {
  QStringList first;
  if (!facts.logName.isEmpty()) first << QStringLiteral("Log: ") + facts.logName;
  // The three texts go in with one call, so a percent sign in one is not taken for a placeholder.
  first << QStringLiteral("Shown: %1 to %2 (%3)")
               .arg(When(facts.from), When(facts.to), SpanText(facts.to - facts.from));
  if (!facts.model.isEmpty()) first << QStringLiteral("Meter: ") + facts.model;
  if (facts.alarm) {
    first << QStringLiteral("Alarm: high %1, low %2").arg(facts.alarm->high).arg(facts.alarm->low);
  }
  QStringList lines = {first.join(QStringLiteral("   ")),
                       facts.shown.count == 0 ? QStringLiteral("No temperature shown.")
                                              : Figures(facts.shown, QStringLiteral("Readings"))};
  if (facts.compared) {
    const ViewStatistics& its = facts.compared->shown;
    // The description is joined on, not passed through a pattern, so a file name containing %1
    // prints unchanged.
    lines << QStringLiteral("Compared with ") + facts.compared->description
          << (its.count == 0 ? QStringLiteral("None of its temperatures shown.")
                             : Figures(its, QStringLiteral("Its readings")));
  }
  return lines;
}

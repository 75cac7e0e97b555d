// The status line's wording.
#include "ui/StatusText.h"

#include <QLocale>
#include <QStringList>

#include "chart/SpanText.h"

namespace {

// Turns the facts of one moment into the status line's text, keeping nothing between calls.
// StatusTextOf picks the wording by measurement state, gathers the pieces in a list and joins the
// non-empty ones; the last reading's age and the broker's state go into parts of their own.
// StatusParts::Whole then joins those parts with the same separator, so the line reads evenly
// across them.
constexpr double kSecondsPerDay = 86400.0;

QString Span(double seconds) { return SpanText(seconds / kSecondsPerDay); }

// The C locale leaves out group separators by default, so they are switched back on. Just a count
// of exactly 1 takes the singular: 0 gives "0 readings".
QString Count(int64_t count, const char* one, const char* many) {
  QLocale grouped = QLocale::c();
  grouped.setNumberOptions(QLocale::DefaultNumberOptions);  // "1,234"
  return QStringLiteral("%1 %2").arg(grouped.toString(static_cast<qlonglong>(count)),
                                     QLatin1String(count == 1 ? one : many));
}

QString Meter(const StatusFacts& facts) {
  if (facts.model.isEmpty()) return facts.port;
  if (facts.port.isEmpty()) return facts.model;
  return facts.model + QStringLiteral(" on ") + facts.port;
}

const QString kSeparator = QStringLiteral(" · ");

}  // namespace

QString StatusParts::Whole() const {
  QStringList parts;
  for (const QString& part : {before, age, after}) {
    if (!part.isEmpty()) parts << part;
  }
  return parts.join(kSeparator);
}

StatusParts StatusTextOf(const StatusFacts& facts) {
  StatusParts out;
  QStringList before;
  switch (facts.state) {
    case MeasurementState::Idle:
      if (facts.replay) {
        before << QStringLiteral("Replay of ") + facts.replayedLog
               << Count(facts.points, "point", "points") << facts.seal;
        if (!facts.seal.isEmpty()) out.detail = facts.sealMessage;
      } else {
        before << QStringLiteral("Not measuring");
      }
      break;
    case MeasurementState::Scanning:
      before << QStringLiteral("Looking for the meter…");
      break;
    case MeasurementState::Found:
      before << Meter(facts) << QStringLiteral("Found: Measure starts the readings");
      break;
    case MeasurementState::Measuring:
    case MeasurementState::Holding:
      before << Meter(facts)
             << (facts.state == MeasurementState::Holding ? QStringLiteral("Held")
                                                          : QStringLiteral("Measuring"))
             << Count(facts.readings, "reading", "readings") + QStringLiteral(" in ") +
                    Span(facts.measuringSeconds);
      // Zero is a real age and is shown; a negative one leaves the part empty, and Whole then
      // skips it.
      if (facts.lastReadingSeconds >= 0) {
        out.age = QStringLiteral("last reading %1 ago").arg(Span(facts.lastReadingSeconds));
      }
      break;
    case MeasurementState::Ending:
      before << QStringLiteral("Ending the measurement…");
      break;
  }
  // An unsealed replay's seal, or a meter with neither model nor port, is an empty piece here;
  // left in, it would leave a stray separator.
  before.removeAll(QString());
  out.before = before.join(kSeparator);
  if (facts.publishing) {
    out.after = QStringLiteral("Broker: ") + (facts.brokerTrouble.isEmpty()
                                                  ? QStringLiteral("publishing to ") + facts.broker
                                                  : facts.brokerTrouble);
  }
  return out;
}

// The label and bar of the scan's progress box.
#include "ui/ScanProgressStep.h"

QString ScanProgressStartLabel() { return QStringLiteral("Looking for the meter..."); }

std::optional<ScanProgressStep> ScanProgressStepOf(const ScanAttempt& attempt) {
  if (!attempt.Listed()) return std::nullopt;
  return ScanProgressStep{
      // One arg() for all four: a "%2" in a port's path is part of its name, not a place.
      QStringLiteral("Looking for the meter...\n%1, port %2 of %3, %4 pass")
          .arg(QString::fromStdString(attempt.portName), QString::number(attempt.port),
               QString::number(attempt.portCount),
               attempt.pass == 1 ? QStringLiteral("first") : QStringLiteral("second")),
      (attempt.pass - 1) * attempt.portCount + attempt.port, 2 * attempt.portCount};
}

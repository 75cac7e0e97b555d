// The label and bar of the scan's progress box.
#include "ui/ScanProgressStep.h"

QString ScanProgressStartLabel() { return QStringLiteral("Looking for the meter..."); }

std::optional<ScanProgressStep> ScanProgressStepOf(const ScanAttempt& attempt) {
  if (!attempt.Listed()) return std::nullopt;
  return ScanProgressStep{
      QStringLiteral("Looking for the meter...\n%1, port %2 of %3, %4 pass")
          .arg(QString::fromStdString(attempt.portName))
          .arg(attempt.port)
          .arg(attempt.portCount)
          .arg(attempt.pass == 1 ? QStringLiteral("first") : QStringLiteral("second")),
      (attempt.pass - 1) * attempt.portCount + attempt.port, 2 * attempt.portCount};
}

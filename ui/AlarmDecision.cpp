// The alarm's level for a sample, read from the window's alarm fields.
#include "ui/AlarmDecision.h"

#include <QCheckBox>
#include <utility>

#include "ui/AlarmLevel.h"

AlarmDecision::AlarmDecision(QCheckBox* alarmOn, QLineEdit* high, QLineEdit* low,
                             std::function<void(const QString&)> report)
    : alarmOn_(alarmOn),
      high_(high, QStringLiteral("High alarm threshold"), report),
      low_(low, QStringLiteral("Low alarm threshold"), std::move(report)) {}

AlarmVerdict AlarmDecision::Decide(double value) {
  AlarmVerdict verdict;
  verdict.level = AlarmLevelOf(
      value, alarmOn_->isChecked(), [this] { return high_.Value(); },
      [this] { return low_.Value(); });
  // The threshold fields were read just now for this level: reading them again reports nothing
  // new.
  if (verdict.level == AlarmLevel::High) verdict.threshold = high_.Value();
  if (verdict.level == AlarmLevel::Low) verdict.threshold = low_.Value();
  return verdict;
}

bool AlarmDecision::On() const { return alarmOn_->isChecked(); }

// The alarm's decision for each sample, made once before the sample is handed out: the level
// from the alarm's box and its two threshold fields, and the threshold reached.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/AlarmLevel.h"
#include "ui/AlarmThreshold.h"

class QCheckBox;
class QLineEdit;

struct AlarmVerdict {
  // None for a value that is no temperature: the alarm stays as the last temperature set it.
  std::optional<AlarmLevel> level;
  int32_t threshold = 0;  // the threshold reached when high or low; 0 otherwise
};

class AlarmDecision {
 public:
  // `report` shows a message to the user; it tells of threshold fields that hold no whole
  // number, once for each bad text.
  AlarmDecision(QCheckBox* alarmOn, QLineEdit* high, QLineEdit* low,
                std::function<void(const QString&)> report);

  // The rule is AlarmLevelOf's; a threshold field that does not hold a whole number counts
  // with its last valid value.
  AlarmVerdict Decide(double value);

  // What the next decision goes by, read without telling of a bad text.
  bool On() const;
  int32_t High() const { return high_.Kept(); }
  int32_t Low() const { return low_.Kept(); }

 private:
  QCheckBox* alarmOn_;
  AlarmThreshold high_;
  AlarmThreshold low_;
};

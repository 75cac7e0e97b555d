// The alarm's thresholds shown on the chart as the window's fields set them: the lines follow
// the alarm's switch and the two threshold fields as they change. A field that holds no whole
// number leaves its line at the field's last good value, as the alarm goes on with it.
#pragma once

#include <QMetaObject>
#include <vector>

#include "ui/AlarmThreshold.h"

class QCheckBox;
class QLineEdit;
class TemperatureChart;

class ThresholdFollower {
 public:
  // The lines in the alarm's red and blue, shown at once as the fields are now.
  ThresholdFollower(TemperatureChart& chart, QCheckBox* alarmOn, QLineEdit* high, QLineEdit* low);
  ~ThresholdFollower();
  ThresholdFollower(const ThresholdFollower&) = delete;
  ThresholdFollower& operator=(const ThresholdFollower&) = delete;

  // What the lines show: whether the alarm is on, and its thresholds.
  bool AlarmOn() const;
  int32_t High() const { return high_.Value(); }
  int32_t Low() const { return low_.Value(); }

 private:
  void Update();

  TemperatureChart& chart_;
  QCheckBox* alarmOn_;
  QLineEdit* highField_;
  QLineEdit* lowField_;
  KeptThreshold high_;
  KeptThreshold low_;
  std::vector<QMetaObject::Connection> connections_;
};

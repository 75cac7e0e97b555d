// The alarm's thresholds on the chart: with the alarm on, a thin dashed line at the high
// threshold in the alarm's red and one at the low threshold in its blue; none with the alarm
// off. They follow the switch and the fields as they change. A field that holds no whole
// number leaves its line at the field's last good value, as the alarm goes on with it.
#pragma once

#include <QMetaObject>
#include <cstdint>
#include <vector>

class QCheckBox;
class QCustomPlot;
class QCPItemStraightLine;
class QLineEdit;

class ThresholdLines {
 public:
  ThresholdLines(QCustomPlot* plot, QCheckBox* alarmOn, QLineEdit* high, QLineEdit* low);
  ~ThresholdLines();
  ThresholdLines(const ThresholdLines&) = delete;
  ThresholdLines& operator=(const ThresholdLines&) = delete;

  QCPItemStraightLine* High() const { return high_; }
  QCPItemStraightLine* Low() const { return low_; }

 private:
  void Update();

  QCustomPlot* plot_;
  QCheckBox* alarmOn_;
  QLineEdit* highField_;
  QLineEdit* lowField_;
  QCPItemStraightLine* high_;
  QCPItemStraightLine* low_;
  int32_t highValue_ = 0;
  int32_t lowValue_ = 0;
  std::vector<QMetaObject::Connection> connections_;
};

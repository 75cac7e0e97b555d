// One of the alarm's two threshold fields, as the alarm reads it at every sample. A text that
// is not a whole number does not stop the alarm: it goes on with the field's last good value,
// and the user is told once for each bad text, naming the field.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QLineEdit;

// The value of a threshold field as the alarm keeps it: the whole number its text last held,
// 0 before any. The alarm and the chart's threshold lines both go by it.
class KeptThreshold {
 public:
  // Keeps the value of `text` if it is a whole number; says whether it was one.
  bool Note(const QString& text);
  int32_t Value() const { return value_; }

 private:
  int32_t value_ = 0;
};

class AlarmThreshold {
 public:
  // `name` says which field it is in messages ("High alarm threshold"); `report` shows a
  // message to the user.
  AlarmThreshold(QLineEdit* field, QString name, std::function<void(const QString&)> report);

  // The field's value, or its last good value while its text is not a whole number.
  int32_t Value();
  // What Value() would give now, without telling of a bad text.
  int32_t Kept() const { return lastGood_.Value(); }

 private:
  // Keeps the value of a good text; typed values count even when no sample read them.
  void Note(const QString& text);

  QLineEdit* field_;
  QString name_;
  std::function<void(const QString&)> report_;
  KeptThreshold lastGood_;
  std::optional<QString> reported_;  // the bad text last reported; none once the field is good
};

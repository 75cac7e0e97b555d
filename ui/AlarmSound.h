// The alarm's sound: a beep repeated while an alarm lasts, until the user acknowledges it or
// the alarm clears. Silent unless the user chose the sound in the Options.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class AlarmSound : public QObject {
 public:
  explicit AlarmSound(std::function<void()> beep, QObject* parent = nullptr);

  void SetEnabled(bool enabled);
  // An alarm begins (true) or clears (false).
  void AlarmChanged(bool on);
  // The user has heard it: quiet until the next alarm begins.
  void Acknowledge();
  bool Sounding() const { return repeat_.isActive(); }

 private:
  std::function<void()> beep_;
  QTimer repeat_;
  bool enabled_ = false;
  bool alarmOn_ = false;
  bool acknowledged_ = false;
  void Follow();
};

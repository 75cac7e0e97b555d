// Repeating the alarm's beep.
#include "ui/AlarmSound.h"

namespace {

// Often enough to be noticed across a room, not so often as to drown a telephone call.
constexpr int kRepeatMs = 2000;

}  // namespace

AlarmSound::AlarmSound(std::function<void()> beep, QObject* parent)
    : QObject(parent), beep_(std::move(beep)) {
  repeat_.setInterval(kRepeatMs);
  connect(&repeat_, &QTimer::timeout, this, [this] { beep_(); });
}

void AlarmSound::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Follow();
}

void AlarmSound::AlarmChanged(bool on) {
  // A new alarm (or high turned low) sounds again, even after the last was acknowledged.
  alarmOn_ = on;
  acknowledged_ = false;
  if (Sounding()) repeat_.stop();
  Follow();
}

void AlarmSound::Acknowledge() {
  acknowledged_ = true;
  Follow();
}

void AlarmSound::Follow() {
  const bool sound = enabled_ && alarmOn_ && !acknowledged_;
  if (sound && !repeat_.isActive()) {
    beep_();
    repeat_.start();
  } else if (!sound) {
    repeat_.stop();
  }
}

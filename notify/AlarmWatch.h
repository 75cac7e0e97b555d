// Turns what the window tells of the alarm and the meter into events, at most one per change:
// each goes to the events file beside the log and, when the user wants them, to the desktop as
// a notification. A silent meter is told once its silence has lasted the minutes chosen.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "core/PresentedSample.h"
#include "notify/AlarmEvents.h"
#include "notify/AlarmListener.h"
#include "notify/AlarmOptions.h"

class Clock;
class DesktopNotifier;
class EventsWriter;

class AlarmWatch : public QObject, public AlarmListener {
 public:
  // Each event's line goes to the events file through `events`, which must outlive every call
  // to the watch.
  AlarmWatch(Clock& clock, std::unique_ptr<DesktopNotifier> notifier, EventsWriter& events,
             QObject* parent = nullptr);
  ~AlarmWatch() override;

  void SetOptions(const AlarmOptions& options);
  const AlarmOptions& Options() const { return options_; }

  // Called with true when an alarm begins, false when it clears: the window's sound.
  void OnAlarmChange(std::function<void(bool)> change) { alarmChange_ = std::move(change); }

  // A sample the window shows: its alarm, when it holds a temperature, and the meter's answer.
  void Sample(const PresentedSample& sample);

  void AlarmSample(AlarmLevel state, double reading, int32_t threshold, DateTime time) override;
  void MeterSilent(DateTime since) override;
  void MeterGone(const std::string& port, DateTime since) override;
  void MeterReturned() override;
  void MeterAnswered(DateTime time) override;
  void MeasuringHeld(bool held) override { held_ = held; }

  // Looks at the silence now, as the timer does every few seconds while the meter is silent.
  void CheckSilence();

 private:
  void Send(const AlarmEvent& event);
  void KeepTicking();

  Clock& clock_;
  std::unique_ptr<DesktopNotifier> notifier_;
  EventsWriter& events_;
  std::function<void(bool)> alarmChange_;
  AlarmOptions options_;
  AlarmEventDecider decider_;
  QTimer silenceTimer_;
  // While held, a silence is not told; it is once measuring goes on and the meter still does
  // not answer.
  bool held_ = false;
};

// The alarm's events, sent to the events file and the desktop.
#include "notify/AlarmWatch.h"

#include <QString>

#include "core/Clock.h"
#include "notify/AlarmEventText.h"
#include "notify/DesktopNotifier.h"
#include "notify/EventsWriter.h"

namespace {

// Often enough that a silence is told within seconds of its minute, seldom enough to cost
// nothing.
constexpr int kSilenceCheckMs = 5000;

}  // namespace

// Passes what the window shows to the decider and sends on the events it gives back. Silence or a
// lost device starts a timer that asks the decider every five seconds whether the silence has
// lasted long enough; an answer stops it. Events from samples, replies and the timer all leave
// through Send.
AlarmWatch::AlarmWatch(Clock& clock, std::unique_ptr<DesktopNotifier> notifier,
                       EventsWriter& events, QObject* parent)
    : QObject(parent), clock_(clock), notifier_(std::move(notifier)), events_(events) {
  silenceTimer_.setInterval(kSilenceCheckMs);
  connect(&silenceTimer_, &QTimer::timeout, this, [this] { CheckSilence(); });
}

AlarmWatch::~AlarmWatch() = default;

void AlarmWatch::SetOptions(const AlarmOptions& options) {
  options_ = options;
  decider_.SetSilenceMinutes(options.silenceMinutes);
}

void AlarmWatch::Sample(const PresentedSample& sample) {
  // A sample without an alarm state leaves the last state standing but still counts as the meter's
  // reply.
  if (sample.alarm) AlarmSample(*sample.alarm, sample.value, sample.threshold, sample.time);
  MeterAnswered(sample.time);
}

void AlarmWatch::AlarmSample(AlarmLevel state, double reading, int32_t threshold, DateTime time) {
  if (const std::optional<AlarmEvent> event = decider_.Sample(state, reading, threshold, time)) {
    Send(*event);
    // Called on a change of state only; a jump from High straight to Low passes true again.
    if (alarmChange_) alarmChange_(state != AlarmLevel::None);
  }
}

void AlarmWatch::MeterSilent(DateTime since) {
  decider_.Silent(since);
  KeepTicking();
}

void AlarmWatch::MeterGone(const std::string& port, DateTime since) {
  decider_.Gone(port, since);
  KeepTicking();
}

void AlarmWatch::MeterReturned() { decider_.Returned(); }

void AlarmWatch::MeterAnswered(DateTime time) {
  silenceTimer_.stop();
  if (const std::optional<AlarmEvent> event = decider_.Answered(time)) Send(*event);
}

void AlarmWatch::CheckSilence() {
  // Returning before Tick leaves the silence untold, so a later check can still tell it.
  if (held_) return;
  if (const std::optional<AlarmEvent> event = decider_.Tick(clock_.Now())) Send(*event);
}

void AlarmWatch::KeepTicking() {
  // Starting a running QTimer begins its interval anew, so reports of silence closer together than
  // five seconds would keep putting the check off.
  if (!silenceTimer_.isActive()) silenceTimer_.start();
}

void AlarmWatch::Send(const AlarmEvent& event) {
  // The events file gets the event even when notifications are off.
  events_.Write(EventsFileLine(event));
  if (options_.notifications && notifier_) {
    const bool urgent =
        event.kind != AlarmEvent::Kind::AlarmClear && event.kind != AlarmEvent::Kind::MeterBack;
    notifier_->Notify(QString::fromStdString(NotificationSummary(event)),
                      QString::fromStdString(NotificationBody(event)), urgent);
  }
}

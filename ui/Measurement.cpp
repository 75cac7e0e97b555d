// The connection button and the life of a measurement: connect, measure, hold and resume, and
// what each cycle hands over to show. The session decides; the button's caption shows it.
#include "core/AcquisitionWorker.h"
#include "core/Discovery.h"
#include "core/LoggerState.h"
#include "core/SerialLink.h"
#include "files/LocaleFormats.h"
#include "notify/AlarmWatch.h"
#include "notify/AuditTrail.h"
#include "ui/AlarmDecision.h"
#include "ui/ChartAnnotations.h"
#include "ui/ChartComparison.h"
#include "ui/PublishingLink.h"
#include "ui/RS_23.h"
#include "ui/ScanProgress.h"
#include "ui/ShownLogSeal.h"
#include "ui/UserDialogs.h"

namespace {

// A little over eight seconds of axis before the first sample arrives.
constexpr double kFirstWindow = 0.0001;

}  // namespace

void TForm1::OpenCommClick(QObject* /*sender*/) {
  switch (session_.State()) {
    case MeasurementState::Idle: {
      TScanProgress progress(
          this,
          [this] {
            session_.MeterFound();
            ShowState();
          },
          *chart_, dialogs_, clock_);
      scan_ = &progress;
      session_.BeginScan();
      try {
        ScanForMeter(MeterPortList(), progress, progress);
      } catch (...) {
        scan_ = nullptr;
        session_.ScanEnded();
        throw;
      }
      scan_ = nullptr;
      // Still scanning: nothing was found, or the scan was cancelled.
      session_.ScanEnded();
      // The program was asked to end while the scan ran: it ends now the port is settled.
      if (endRequested_) EndRequestedDuringScan();
      break;
    }
    case MeasurementState::Found:
      if (LoggerState.PortHandle == kNoPort) {
        dialogs_.Message(this, QStringLiteral("Uwaga !"),
                         QStringLiteral("Niewłaściwa nazwa portu lub jest on aktywny "));
        return;
      }
      StartMeasuring();
      break;
    case MeasurementState::Measuring:
      HoldMeasuring();
      break;
    case MeasurementState::Holding:
      ResumeMeasuring();
      break;
    case MeasurementState::Scanning:
    case MeasurementState::Ending:
      break;
  }
}

void TForm1::StartMeasuring() {
  // Read at rest: once the worker runs, the port's fields are its own (it reopens the port).
  meterPort_ = LoggerState.PortName;
  meterModel_ = LoggerState.ModelName;
  session_.StartMeasuring();
  audit_->MeasuringStarted(SettingsInForce());
  // The log now is this run's own: nothing is said of a seal checked before.
  shownSeal_->Drop();
  if (publishing_) publishing_->MeasuringStarted(meterPort_, meterModel_);
  ShowState();
  Plik1->setEnabled(false);
  // Once measuring has started this run can no longer view saved logs.
  Otwrz1->setEnabled(false);
  SetChartFromTitle(FormatShortDate(clock_.Now()));
  // The maximum first: the chart refuses a minimum above its maximum.
  chart_->SetBottomMaximum(clock_.Now() + kFirstWindow);
  chart_->SetBottomMinimum(clock_.Now());
  // A view moved about the empty chart before means nothing to the measurement.
  chart_->GiveViewBack();
}

void TForm1::HoldMeasuring() {
  session_.Hold();
  audit_->Held();
  presenter_->ShowHeld(true);
  alarmWatch_->MeasuringHeld(true);
  if (publishing_) publishing_->MeasuringHeld(true);
  ShowState();
  // The File menu comes back when the worker reports that it rests (ApplyCycleEvent).
}

void TForm1::ResumeMeasuring() {
  Plik1->setEnabled(false);
  session_.Resume();
  audit_->Resumed();
  presenter_->ShowHeld(false);
  alarmWatch_->MeasuringHeld(false);
  if (publishing_) publishing_->MeasuringHeld(false);
  ShowState();
}

void TForm1::ShowState() {
  OpenComm->setText(ConnectionCaption(session_.State(), captionLanguage_));
  ShowStatus();
}

void TForm1::SetCaptionLanguage(CaptionLanguage language) {
  captionLanguage_ = language;
  ShowState();
}

void TForm1::TakeCycleEvents() {
  session_.Mailbox().Acknowledge();
  // One event at a time: a message box opened by one of them runs a nested event loop that
  // takes the following ones, still in order.
  while (std::optional<CycleEvent> event = session_.Mailbox().Take()) ApplyCycleEvent(*event);
}

void TForm1::ApplyCycleEvent(const CycleEvent& event) {
  switch (event.kind) {
    case CycleEvent::Kind::Beep:
      dialogs_.Beep();
      NoteNoReply();
      break;
    case CycleEvent::Kind::TimeWindow:
      PresentGuarded("time window",
                     [&] { presenter_->UpdateTimeWindow(event.time, session_.MeasureStart()); });
      break;
    case CycleEvent::Kind::Sample:
      // Before the sample is handed out: a threshold changed is written before the alarm it
      // raises.
      audit_->ReadingTaken(SettingsInForce(), event.time);
      HandOut(SampleOf(event));
      lastReading_ = event.time;
      if (!title_.noReplySince.isEmpty()) {
        title_.noReplySince.clear();
        ShowCaption();
      }
      break;
    case CycleEvent::Kind::Problem:
      dialogs_.Error(this, QString::fromLocal8Bit(event.message));
      break;
    case CycleEvent::Kind::Notice:
      dialogs_.Message(this, QStringLiteral("Logger"), QString::fromLocal8Bit(event.message));
      break;
    case CycleEvent::Kind::Disconnected:
      title_.meterGone = QString::fromLocal8Bit(event.message);
      alarmWatch_->MeterGone(event.message,
                             lastReading_ > 0.0 ? lastReading_ : LoggerState.MeasureStart);
      NoteNoReply();
      ShowCaption();
      break;
    case CycleEvent::Kind::Reconnected:
      title_.meterGone.clear();
      alarmWatch_->MeterReturned();
      ShowCaption();
      break;
    case CycleEvent::Kind::Resting:
      // Only a hold still in force opens the File menu; the worker must really rest.
      if (session_.Worker() && session_.Worker()->AtRest() &&
          session_.State() == MeasurementState::Holding) {
        Plik1->setEnabled(true);
      }
      break;
  }
}

PresentedSample TForm1::SampleOf(const CycleEvent& event) {
  PresentedSample sample;
  sample.reading = event.reading;
  sample.value = event.value;
  sample.time = event.time;
  sample.count = event.count;
  const AlarmVerdict verdict = alarmDecision_->Decide(event.value);
  sample.alarm = verdict.level;
  sample.threshold = verdict.threshold;
  return sample;
}

void TForm1::HandOut(const PresentedSample& sample) {
  const MeasurementTimes times{session_.MeasureStart(), LoggerState.PauseMs.load()};
  PresentGuarded("sample", [&] { presenter_->PresentSample(sample, times); });
  alarmWatch_->Sample(sample);
  // After the alarm's watch, whose line for this sample the chart has taken by now.
  annotations_->ReachTo(sample.time);
  comparison_->Follow();
  if (publishing_) publishing_->Sample(sample);
}

void TForm1::NoteNoReply() {
  if (!title_.noReplySince.isEmpty()) return;
  const DateTime since = lastReading_ > 0.0 ? lastReading_ : LoggerState.MeasureStart;
  title_.noReplySince = QString::fromLocal8Bit(FormatLongTime(since));
  alarmWatch_->MeterSilent(since);
  presenter_->ShowReadingStale(true);
  ShowCaption();
}

void TForm1::PresentGuarded(const char* kind, const std::function<void()>& step) {
  try {
    step();
    toldPresentation_.erase(kind);
  } catch (const std::exception& error) {
    if (toldPresentation_.insert(kind).second) ReportError(error);
  }
}

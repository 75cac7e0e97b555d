// The connection button and the life of a measurement: connect, measure, hold and resume, and
// what each cycle hands over to show. The button's caption is the state.
#include "core/AcquisitionWorker.h"
#include "core/Discovery.h"
#include "core/LoggerState.h"
#include "core/SerialLink.h"
#include "files/LocaleFormats.h"
#include "notify/AlarmWatch.h"
#include "ui/PublishingLink.h"
#include "ui/RS_23.h"
#include "ui/ScanProgress.h"
#include "ui/UserDialogs.h"

namespace {

// The window opens with the Polish captions when its creation stopped early; the button
// works the same under either.
bool CaptionIs(const QString& caption, const char* english, const char* polish) {
  return caption == QString::fromUtf8(english) || caption == QString::fromUtf8(polish);
}

// A little over eight seconds of axis before the first sample arrives.
constexpr double kFirstWindow = 0.0001;

}  // namespace

void TForm1::OpenCommClick(QObject* /*sender*/) {
  const QString caption = OpenComm->text();
  if (CaptionIs(caption, "&Connect", "&Połącz")) {
    TScanProgress progress(this, OpenComm, *chart_, dialogs_, clock_);
    scan_ = &progress;
    try {
      ScanForMeter(MeterPortList(), progress, progress);
    } catch (...) {
      scan_ = nullptr;
      throw;
    }
    scan_ = nullptr;
    // The program was asked to end while the scan ran: it ends now the port is settled.
    if (endRequested_) EndRequestedDuringScan();
  } else if (CaptionIs(caption, "&Measure", "&Mierz")) {
    if (LoggerState.PortHandle == kNoPort) {
      dialogs_.Message(this, QStringLiteral("Uwaga !"),
                       QStringLiteral("Niewłaściwa nazwa portu lub jest on aktywny "));
      return;
    }
    StartMeasuring();
  } else if (CaptionIs(caption, "&Hold", "&Wstrzymaj")) {
    HoldMeasuring();
  } else {
    ResumeMeasuring();
  }
}

void TForm1::StartPublishing(PublishSettings settings) {
  publishing_ =
      std::make_unique<PublishingLink>(std::move(settings), [this](const QString& trouble) {
        publishTrouble_ = trouble;
        ShowCaption();
      });
  // Started while measuring already (the options changed): this meter, from now on.
  if (worker_) {
    publishing_->MeasuringStarted(LoggerState.PortName, LoggerState.ModelName,
                                  OpenComm->text() == QStringLiteral("&Resume"));
  }
}

void TForm1::StartMeasuring() {
  worker_ = std::make_unique<AcquisitionWorker>(clock_, interval_, mailbox_);
  worker_->Start();
  LoggerState.MeasureStart = clock_.Now();
  if (publishing_) publishing_->MeasuringStarted(LoggerState.PortName, LoggerState.ModelName);
  OpenComm->setText(QStringLiteral("&Hold"));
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
  if (worker_) worker_->Hold();
  alarmWatch_->MeasuringHeld(true);
  if (publishing_) publishing_->MeasuringHeld(true);
  OpenComm->setText(QStringLiteral("&Resume"));
  // The File menu comes back when the worker reports that it rests (ApplyCycleEvent).
}

void TForm1::ResumeMeasuring() {
  Plik1->setEnabled(false);
  if (worker_) worker_->Resume();
  alarmWatch_->MeasuringHeld(false);
  if (publishing_) publishing_->MeasuringHeld(false);
  OpenComm->setText(QStringLiteral("&Hold"));
}

void TForm1::TakeCycleEvents() {
  mailbox_.Acknowledge();
  // One event at a time: a message box opened by one of them runs a nested event loop that
  // takes the following ones, still in order.
  while (std::optional<CycleEvent> event = mailbox_.Take()) ApplyCycleEvent(*event);
}

void TForm1::ApplyCycleEvent(const CycleEvent& event) {
  switch (event.kind) {
    case CycleEvent::Kind::Beep:
      dialogs_.Beep();
      NoteNoReply();
      break;
    case CycleEvent::Kind::TimeWindow:
      PresentGuarded("time window", [&] { presenter_->UpdateTimeWindow(event.time); });
      break;
    case CycleEvent::Kind::Sample:
      PresentGuarded("sample",
                     [&] { presenter_->PresentSample(event.reading, event.value, event.time); });
      if (publishing_) publishing_->Sample(event, presenter_->Level());
      lastReading_ = event.time;
      alarmWatch_->MeterAnswered(event.time);
      if (!noReplySince_.isEmpty()) {
        noReplySince_.clear();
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
      meterGone_ = QString::fromLocal8Bit(event.message);
      alarmWatch_->MeterGone(event.message,
                             lastReading_ > 0.0 ? lastReading_ : LoggerState.MeasureStart);
      NoteNoReply();
      ShowCaption();
      break;
    case CycleEvent::Kind::Reconnected:
      meterGone_.clear();
      alarmWatch_->MeterReturned();
      ShowCaption();
      break;
    case CycleEvent::Kind::Resting:
      // Only a hold still in force opens the File menu; the worker must really rest.
      if (worker_ && worker_->AtRest() && OpenComm->text() == QStringLiteral("&Resume")) {
        Plik1->setEnabled(true);
      }
      break;
  }
}

void TForm1::NoteNoReply() {
  if (!noReplySince_.isEmpty()) return;
  const DateTime since = lastReading_ > 0.0 ? lastReading_ : LoggerState.MeasureStart;
  noReplySince_ = QString::fromLocal8Bit(FormatLongTime(since));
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

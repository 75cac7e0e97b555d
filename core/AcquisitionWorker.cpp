// The acquisition cycle.
#include "core/AcquisitionWorker.h"

#include <cstring>
#include <exception>

#include "base/IntegerText.h"
#include "core/Clock.h"
#include "core/CycleMailbox.h"
#include "core/IntervalFields.h"
#include "core/LoggerState.h"
#include "core/MeterReply.h"
#include "core/Pause.h"
#include "core/SerialLink.h"

namespace {

// The meter's time to answer; together with the exchange a cycle lasts about two seconds.
constexpr int kReplyWaitMs = 1950;

}  // namespace

AcquisitionWorker::AcquisitionWorker(Clock& clock, const IntervalFields& interval,
                                     CycleMailbox& mailbox)
    : clock_(clock), interval_(interval), mailbox_(mailbox), keeper_(mailbox) {}

AcquisitionWorker::~AcquisitionWorker() { Stop(); }

void AcquisitionWorker::Start() {
  if (thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stopRequested_ = false;
  }
  thread_ = std::thread([this] { AcquisitionLoop(); });
}

void AcquisitionWorker::Hold() {
  std::lock_guard<std::mutex> guard(mutex_);
  holdRequested_ = true;
  changed_.notify_all();
}

void AcquisitionWorker::Resume() {
  std::lock_guard<std::mutex> guard(mutex_);
  holdRequested_ = false;
  changed_.notify_all();
}

void AcquisitionWorker::Stop() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stopRequested_ = true;
    changed_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
}

bool AcquisitionWorker::AtRest() {
  std::lock_guard<std::mutex> guard(mutex_);
  return resting_;
}

void AcquisitionWorker::AcquisitionLoop() {
  // The port, the buffers and the log are this thread's from here to the next rest.
  LoggerState.WorkerThreadId = CurrentThreadId();
  while (LoggerState.WorkerEnabled && PassGate()) {
    try {
      RunCycle();
    } catch (const std::exception& error) {
      // Nothing may end the worker: report and go on with the next cycle.
      mailbox_.Post(CycleEvent::Problem(std::string("A measuring cycle failed: ") + error.what()));
      if (!Wait(kReplyWaitMs, true)) break;
    }
  }
  LoggerState.WorkerThreadId = 0;
}

bool AcquisitionWorker::PassGate() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (holdRequested_ && !stopRequested_) {
    // Handed over to the window's thread before it is told.
    const uint32_t self = LoggerState.WorkerThreadId;
    LoggerState.WorkerThreadId = 0;
    resting_ = true;
    mailbox_.Post(CycleEvent::Resting());
    changed_.wait(lock, [this] { return !holdRequested_ || stopRequested_; });
    resting_ = false;
    LoggerState.WorkerThreadId = self;
  }
  return !stopRequested_;
}

bool AcquisitionWorker::Wait(int milliseconds, bool holdEnds) {
  std::unique_lock<std::mutex> lock(mutex_);
  clock_.WaitUntil(lock, changed_, milliseconds,
                   [&] { return stopRequested_ || (holdEnds && holdRequested_); });
  return !stopRequested_;
}

void AcquisitionWorker::RunCycle() {
  LoggerStateRecord& s = LoggerState;
  // A device that has gone (an adapter unplugged, a cable knocked loose) is looked for again
  // at its path once a cycle, so that a long recording goes on by itself when it is back.
  if (s.PortHandle <= 0 && !Reconnect()) {
    mailbox_.Post(CycleEvent::Beep());
    Wait(kReplyWaitMs, true);
    return;
  }
  std::memcpy(s.QueryBuffer, QueryText, sizeof QueryText);
  // A query that cannot be sent is a cycle without a reply: whatever bytes wait on the line
  // answer no query of this cycle, so nothing is read. The wait still comes, so a port that
  // has failed is tried again every two seconds, not in a tight loop.
  const bool sent = SendQuery();
  if (!sent) NoteVanished();
  if (!Wait(kReplyWaitMs, false)) return;
  if (!sent || s.PortHandle <= 0 || !ReadReply(s.PortHandle, kBufferSize)) {
    if (sent && s.PortHandle > 0) NoteVanished();
    mailbox_.Post(CycleEvent::Beep());
    std::memset(s.ReplyBuffer, 0, sizeof s.ReplyBuffer);
    return;
  }

  keeper_.Open();
  NormaliseReply();
  const std::string reading = ReadingOf(ReplyText(s.ReplyBuffer));
  const double value = ConvertReading(reading);
  s.LastValue = value;
  const int32_t count = ++s.SampleCount;
  const DateTime now = clock_.Now();
  mailbox_.Post(CycleEvent::TimeWindow(now));
  keeper_.Write({count, now, reading});
  mailbox_.Post(CycleEvent::Sample(now, reading, value, count));
  keeper_.Close();

  UpdatePause();
  Wait(s.PauseMs, true);
}

void AcquisitionWorker::NoteVanished() {
  if (!PortVanished()) return;
  LoggerStateRecord& s = LoggerState;
  CloseMeterPort(s.PortHandle);
  s.PortHandle = kInvalidPort;
  mailbox_.Post(CycleEvent::Disconnected(s.PortName));
}

bool AcquisitionWorker::Reconnect() {
  LoggerStateRecord& s = LoggerState;
  const int port = OpenMeterPort({s.PortName}, 1);
  if (port == kInvalidPort) return false;
  s.PortHandle = port;
  mailbox_.Post(CycleEvent::Reconnected(s.PortName));
  return true;
}

void AcquisitionWorker::UpdatePause() {
  const auto [minutes, seconds] = interval_.Get();
  try {
    ComputePause(minutes, seconds);
  } catch (const ConversionError&) {
    // The field's own change behaviour has told the user; the last good interval stays.
  }
}

// The life of one measurement, kept in one place without a widget: where it stands (idle,
// scanning, a meter found, measuring, held, ending), the acquisition worker, the mailbox it
// posts to and the interval fields it reads. The window drives its transitions and shows its
// state; nothing is decided from what a control says.
#pragma once

#include <memory>

#include "base/DateTime.h"
#include "core/CycleMailbox.h"
#include "core/IntervalFields.h"

class AcquisitionWorker;
class Clock;

enum class MeasurementState { Idle, Scanning, Found, Measuring, Holding, Ending };

class MeasurementSession {
 public:
  explicit MeasurementSession(Clock& clock);
  ~MeasurementSession();  // stops the worker
  MeasurementSession(const MeasurementSession&) = delete;
  MeasurementSession& operator=(const MeasurementSession&) = delete;

  MeasurementState State() const { return state_; }

  // Each transition is made only from the states named; from any other it changes nothing
  // and answers false, so a second click or a late event cannot skip a step.
  bool BeginScan();       // Idle -> Scanning
  bool MeterFound();      // Scanning -> Found
  bool ScanEnded();       // Scanning -> Idle: the scan found no meter, or failed before
  bool StartMeasuring();  // Found -> Measuring: the worker starts, the measurement's start noted
  bool Hold();            // Measuring -> Holding: the worker holds at its next safe point
  bool Resume();          // Holding -> Measuring
  // Any state but Ending -> Ending: the measurement is over for good. The worker has been
  // stopped (StopWorker) and what it held back dealt with.
  bool End();

  // Stops the worker at a safe point; the state stays as it is, for an end the user may still
  // call off (RestartWorker).
  void StopWorker();
  void RestartWorker();

  // The worker once measuring has started, else null.
  AcquisitionWorker* Worker() { return worker_.get(); }
  CycleMailbox& Mailbox() { return mailbox_; }
  IntervalFields& Interval() { return interval_; }
  // When measuring started; 0 before.
  DateTime MeasureStart() const { return measureStart_; }

 private:
  // Goes from `from` to `to`; false, and nothing changes, in any other state.
  bool Move(MeasurementState from, MeasurementState to);

  Clock& clock_;
  MeasurementState state_ = MeasurementState::Idle;
  IntervalFields interval_;
  // Declared before the worker: the worker posts here until it is stopped.
  CycleMailbox mailbox_;
  std::unique_ptr<AcquisitionWorker> worker_;
  DateTime measureStart_ = 0.0;
};

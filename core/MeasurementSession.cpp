// The measurement's transitions, and the worker they start, hold and stop.
#include "core/MeasurementSession.h"

#include "core/AcquisitionWorker.h"
#include "core/Clock.h"
#include "core/LoggerState.h"

MeasurementSession::MeasurementSession(Clock& clock) : clock_(clock) {}

MeasurementSession::~MeasurementSession() = default;

bool MeasurementSession::Move(MeasurementState from, MeasurementState to) {
  if (state_ != from) return false;
  state_ = to;
  return true;
}

bool MeasurementSession::BeginScan() {
  return Move(MeasurementState::Idle, MeasurementState::Scanning);
}

bool MeasurementSession::MeterFound() {
  return Move(MeasurementState::Scanning, MeasurementState::Found);
}

bool MeasurementSession::ScanEnded() {
  return Move(MeasurementState::Scanning, MeasurementState::Idle);
}

bool MeasurementSession::StartMeasuring() {
  if (state_ != MeasurementState::Found) return false;
  // Measuring starts now, before the worker's first cycle can move a clock on.
  measureStart_ = clock_.Now();
  // The record keeps it too: the worker's log and the alarm's notes count from it.
  LoggerState.MeasureStart = measureStart_;
  worker_ = std::make_unique<AcquisitionWorker>(clock_, interval_, mailbox_);
  worker_->Start();
  state_ = MeasurementState::Measuring;
  return true;
}

bool MeasurementSession::Hold() {
  if (!Move(MeasurementState::Measuring, MeasurementState::Holding)) return false;
  if (worker_) worker_->Hold();
  return true;
}

bool MeasurementSession::Resume() {
  if (!Move(MeasurementState::Holding, MeasurementState::Measuring)) return false;
  if (worker_) worker_->Resume();
  return true;
}

bool MeasurementSession::End() {
  if (state_ == MeasurementState::Ending) return false;
  state_ = MeasurementState::Ending;
  return true;
}

void MeasurementSession::StopWorker() {
  if (worker_) worker_->Stop();
}

void MeasurementSession::RestartWorker() {
  if (worker_) worker_->Start();
}

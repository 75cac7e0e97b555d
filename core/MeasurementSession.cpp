// The measurement's transitions, and the worker they start, hold and stop.
#include "core/MeasurementSession.h"

#include "core/AcquisitionWorker.h"
#include "core/Clock.h"
#include "core/LoggerState.h"

MeasurementSession::MeasurementSession(Clock& clock) : clock_(clock) {}

MeasurementSession::~MeasurementSession() = default;

bool MeasurementSession::BeginScan() {
  if (state_ != MeasurementState::Idle) return false;
  state_ = MeasurementState::Scanning;
  return true;
}

bool MeasurementSession::MeterFound() {
  if (state_ != MeasurementState::Scanning) return false;
  state_ = MeasurementState::Found;
  return true;
}

bool MeasurementSession::ScanEnded() {
  if (state_ != MeasurementState::Scanning) return false;
  state_ = MeasurementState::Idle;
  return true;
}

bool MeasurementSession::StartMeasuring() {
  if (state_ != MeasurementState::Found) return false;
  worker_ = std::make_unique<AcquisitionWorker>(clock_, interval_, mailbox_);
  worker_->Start();
  measureStart_ = clock_.Now();
  // The record keeps it too: the worker's log and the alarm's notes count from it.
  LoggerState.MeasureStart = measureStart_;
  state_ = MeasurementState::Measuring;
  return true;
}

bool MeasurementSession::Hold() {
  if (state_ != MeasurementState::Measuring) return false;
  if (worker_) worker_->Hold();
  state_ = MeasurementState::Holding;
  return true;
}

bool MeasurementSession::Resume() {
  if (state_ != MeasurementState::Holding) return false;
  if (worker_) worker_->Resume();
  state_ = MeasurementState::Measuring;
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

// The acquisition worker: one thread that polls the identified meter, counts, logs and hands
// each sample to the window, and waits out the user's interval. It is held and resumed from
// the window at safe points (never inside an exchange with the meter, never between opening
// and closing the log) and stopped the same way when the program ends. No failure of a
// cycle ends it: a port whose device has gone is reopened at its path once a cycle.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/RecordKeeper.h"

class Clock;
class CycleMailbox;
class IntervalFields;

class AcquisitionWorker {
 public:
  AcquisitionWorker(Clock& clock, const IntervalFields& interval, CycleMailbox& mailbox);
  ~AcquisitionWorker();  // stops the thread
  AcquisitionWorker(const AcquisitionWorker&) = delete;
  AcquisitionWorker& operator=(const AcquisitionWorker&) = delete;

  // Creates the thread; its first cycle begins at once with the query. After Stop it starts
  // the thread again, held or not as it was, with the records it holds back.
  void Start();
  // The worker stops at its next safe point and posts a Resting event when it has.
  void Hold();
  void Resume();
  // Stops the worker at a safe point and waits for its thread to end. The port is the
  // caller's to close afterwards.
  void Stop();

  bool Running() const { return thread_.joinable(); }
  // True while the worker waits at its hold point: no exchange and no log access under way.
  bool AtRest();

  // The records taken but not yet in the log (it could not be written). Only once stopped.
  const std::deque<LogRecord>& HeldBack() const { return keeper_.HeldBackRecords(); }
  // One more try to write them, once stopped; why it failed, or empty when all are in the log.
  std::string LastTry() { return keeper_.LastTry(); }

 private:
  void AcquisitionLoop();
  void RunCycle();
  // A hold takes effect here; false once the worker is to stop.
  bool PassGate();
  // Waits, ending early for a stop, and for a hold when `holdEnds` says so. False once the
  // worker is to stop.
  bool Wait(int milliseconds, bool holdEnds);
  void UpdatePause();
  // After a failed exchange: when the port's device has gone, closes it and tells the window.
  void NoteVanished();
  // Opens the port's path again with the line settings; true once it is back.
  bool Reconnect();

  Clock& clock_;
  const IntervalFields& interval_;
  CycleMailbox& mailbox_;
  RecordKeeper keeper_;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool holdRequested_ = false;
  bool stopRequested_ = false;
  bool resting_ = false;
  std::thread thread_;
};

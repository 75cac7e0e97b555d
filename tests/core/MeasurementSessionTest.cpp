// The measurement's transitions: each step is taken only from the states it belongs to, and
// the worker is there, held or resumed as the state says.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/AcquisitionWorker.h"
#include "core/CurrentLog.h"
#include "core/LoggerState.h"
#include "core/MeasurementSession.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDir.h"

namespace {

using State = MeasurementState;
using Step = bool (MeasurementSession::*)();

// Ties a step to the name shown for it, since a member pointer has no readable form in a failure
// message.
struct Named {
  const char* name;
  // Called as ((*session).*step.step)(); the steps share the signature bool(), so one table can
  // drive them.
  Step step;
};
const Named kBeginScan{"BeginScan", &MeasurementSession::BeginScan};
const Named kMeterFound{"MeterFound", &MeasurementSession::MeterFound};
const Named kScanEnded{"ScanEnded", &MeasurementSession::ScanEnded};
const Named kStart{"StartMeasuring", &MeasurementSession::StartMeasuring};
const Named kHold{"Hold", &MeasurementSession::Hold};
const Named kResume{"Resume", &MeasurementSession::Resume};
const Named kEnd{"End", &MeasurementSession::End};

// Works on the global LoggerState and LogFile, so both ends of a test put them back and no test
// sees the leavings of another.
class Session : public testing::Test {
 protected:
  void SetUp() override {
    ResetLoggerState();
    // Has to follow ResetLoggerState, which writes the same global state.
    LoggerState.WorkerEnabled = true;
    CreateDefaultLog();
  }
  void TearDown() override {
    // The session goes first, so it no longer exists when its log is closed and the shared state
    // is reset.
    session.reset();
    // An exception leaving here would skip the reset below and pass this test's state on to the
    // next one.
    try {
      LogFile.Close();
    } catch (const LogFileError&) {
    }
    ResetLoggerState();
  }

  TempWorkDir dir;
  // Real time: a worker without a meter waits out its cycles instead of spinning.
  FakeClock clock{46367.5, 1.0};
  // Members are built in order and before SetUp: the clock must be declared above the session that
  // takes it, and it outlives that session.
  std::unique_ptr<MeasurementSession> session = std::make_unique<MeasurementSession>(clock);
};

TEST_F(Session, TransitionsAreTakenOnlyFromTheirStates) {
  // A row walks "before", tries "step", then checks result and state. After BeginScan, ScanEnded
  // returns true and leads to Idle; StartMeasuring returns false and the state stays Scanning. In
  // each refused row "after" is the state already reached.
  const struct {
    std::vector<Named> before;  // the way to the state the step is tried from
    Named step;
    bool taken;
    State after;
  } cases[] = {
      {{}, kBeginScan, true, State::Scanning},
      {{}, kMeterFound, false, State::Idle},
      {{}, kScanEnded, false, State::Idle},
      {{}, kStart, false, State::Idle},
      {{}, kHold, false, State::Idle},
      {{}, kResume, false, State::Idle},
      {{}, kEnd, true, State::Ending},
      {{kBeginScan}, kBeginScan, false, State::Scanning},
      {{kBeginScan}, kMeterFound, true, State::Found},
      {{kBeginScan}, kScanEnded, true, State::Idle},
      {{kBeginScan}, kStart, false, State::Scanning},
      {{kBeginScan, kMeterFound}, kScanEnded, false, State::Found},
      {{kBeginScan, kMeterFound}, kBeginScan, false, State::Found},
      {{kBeginScan, kMeterFound}, kHold, false, State::Found},
      {{kBeginScan, kMeterFound}, kStart, true, State::Measuring},
      {{kBeginScan, kMeterFound, kStart}, kStart, false, State::Measuring},
      {{kBeginScan, kMeterFound, kStart}, kResume, false, State::Measuring},
      {{kBeginScan, kMeterFound, kStart}, kHold, true, State::Holding},
      {{kBeginScan, kMeterFound, kStart, kHold}, kHold, false, State::Holding},
      {{kBeginScan, kMeterFound, kStart, kHold}, kResume, true, State::Measuring},
      {{kBeginScan, kMeterFound, kStart, kHold}, kEnd, true, State::Ending},
      {{kBeginScan, kMeterFound, kStart}, kEnd, true, State::Ending},
      {{kEnd}, kEnd, false, State::Ending},
      {{kEnd}, kBeginScan, false, State::Ending},
  };
  for (const auto& c : cases) {
    std::string path;
    for (const Named& step : c.before) path += std::string(step.name) + ", ";
    SCOPED_TRACE(path + c.step.name);
    // Each row needs a new session, as the state of the last row would carry over. The new one is
    // built before the assignment destroys the old one.
    session = std::make_unique<MeasurementSession>(clock);
    // A refused step on the way would leave the row testing another state, so the test stops here.
    for (const Named& step : c.before) ASSERT_TRUE(((*session).*step.step)());
    EXPECT_EQ(((*session).*c.step.step)(), c.taken);
    EXPECT_EQ(session->State(), c.after);
  }
}

// The worker exists from the start of measuring on, and holds and runs as the state says.
TEST_F(Session, TheWorkerFollowsTheState) {
  EXPECT_EQ(session->Worker(), nullptr);
  session->BeginScan();
  session->MeterFound();
  EXPECT_EQ(session->Worker(), nullptr);
  // Differs from the fixture's 46367.5, so the start time checked below can only come from the
  // clock as read at StartMeasuring.
  clock.Set(46400.25);
  ASSERT_TRUE(session->StartMeasuring());
  // Must stop the test on null, because the pointer is followed in the next lines.
  ASSERT_NE(session->Worker(), nullptr);
  EXPECT_TRUE(session->Worker()->Running());
  EXPECT_EQ(session->MeasureStart(), 46400.25);
  EXPECT_EQ(LoggerState.MeasureStart, 46400.25);

  // Stopping keeps both the worker object and the Measuring state; only Running() changes, which
  // lets RestartWorker pick it up again.
  session->StopWorker();
  EXPECT_FALSE(session->Worker()->Running());
  EXPECT_EQ(session->State(), State::Measuring);
  session->RestartWorker();
  EXPECT_TRUE(session->Worker()->Running());
  // End is called with the worker already stopped: it must still succeed and must not set the
  // worker running.
  session->StopWorker();
  EXPECT_TRUE(session->End());
  EXPECT_FALSE(session->Worker()->Running());
}

}  // namespace

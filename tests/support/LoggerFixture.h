// The fixture of the tests that run the logger's window: a temporary working folder, dialogs
// answered from a script, the clock the test chooses, simulated meters as the system's ports,
// and the steps a user takes to get readings (start, connect, measure, hold), so that a test
// holds only what it is about.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FakeClock.h"
#include "tests/support/MeterSim.h"
#include "tests/support/ScopedConfigHome.h"
#include "tests/support/ScopedPortList.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "ui/RS_23.h"

class LoggerFixture : public testing::Test {
 protected:
  using MeterSim = templogger::test::MeterSim;

  // The share of each fake wait that passes in real time when a meter must answer: about
  // 200 ms of the worker's 1950 ms reply wait and 100 ms of the scan's, time enough for the
  // simulator even on a loaded machine, while a cycle passes ten times faster than real.
  static constexpr double kMeterShare = 0.1;
  // How long a test waits for what must come before it gives up: generous, since a loaded
  // machine is slow, and a passing test never waits it out.
  static constexpr int kPatienceMs = 30000;

  // The clock is a FakeClock whose waits take no real time until the test chooses another.
  LoggerFixture();
  ~LoggerFixture() override;
  // Closes the window and goes back to the test's folder; a fixture that overrides it calls
  // it first.
  void TearDown() override;

  // ---- The clock, chosen before the window starts ----
  void UseSystemClock();
  // A FakeClock from `start` whose waits take `realShare` of their time in real time.
  FakeClock& UseFakeClock(double realShare, DateTime start = 46367.5);  // 2026-12-11 12:00
  Clock& TheClock() { return *clock_; }
  // The fake clock; fails the test (and throws) when the clock is the system's.
  FakeClock& Fake();

  // ---- The system's ports ----
  // A meter simulator started with `args`, added at the end of the port list.
  MeterSim& AddMeter(std::vector<std::string> args = {});
  // The last meter added: the one the test is about.
  MeterSim& Meter();
  // The port list as it stands, in place of the meters' (e.g. a path where nothing is).
  void SetPorts(const std::string& list);

  // ---- The window ----
  // The window as the program starts it: settings loaded, shown. Any window before is closed.
  TForm1& StartWindow();
  // The window only created: no settings loaded, not shown.
  TForm1& CreateWindow();
  void CloseWindow() { form.reset(); }
  // Makes `folder` the working folder (the log's and the settings') until the test ends.
  void WorkIn(const std::string& folder);

  // ---- What a user does ----
  testing::AssertionResult Connect();
  testing::AssertionResult Measure();
  testing::AssertionResult ConnectAndMeasure();
  // The window started, connected and measuring, with `samples` samples taken.
  testing::AssertionResult StartMeasuring(int32_t samples);
  // Holds the measurement and waits until the worker rests: every sample it took has been
  // presented then, and nothing more comes.
  testing::AssertionResult HoldUntilResting();
  // Runs the window's events until the sample count reaches `count`.
  bool AwaitSamples(int32_t count, int timeoutMs = kPatienceMs);

  // Declared in the order they are set up, so that they are taken down in reverse: the window
  // first, then the clock and the meters it used, then the port list is put back, and the
  // folder goes last.
  TempWorkDir dir;
  // The user's configuration folder, apart from the working folder: where the window keeps
  // its place and size. $XDG_CONFIG_HOME names it while the test runs.
  QTemporaryDir config;
  ScopedConfigHome configHome{QFile::encodeName(config.path()).toStdString()};

 private:
  ScopedPortList ports_;
  std::string portList_;
  std::vector<std::unique_ptr<MeterSim>> meters_;
  std::unique_ptr<Clock> clock_;

 protected:
  ScriptedDialogs dialogs;
  std::unique_ptr<TForm1> form;
};

// LoggerFixture: the window, its clock and its meters for a test, see LoggerFixture.h.
#include "tests/support/LoggerFixture.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "app/Startup.h"
#include "core/AcquisitionWorker.h"
#include "core/Clock.h"
#include "core/LogSeal.h"
#include "core/LoggerState.h"
#include "tests/support/EventWait.h"

// The user's configuration (the window's remembered place) is the test's own (`configHome`),
// so no window opens where another test left one.
LoggerFixture::LoggerFixture() : clock_(std::make_unique<FakeClock>()) { ResetLoggerState(); }

LoggerFixture::~LoggerFixture() { form.reset(); }

void LoggerFixture::TearDown() {
  // The window goes first, while the seal keys, the working folder and the clock it was built with
  // are still as the test left them.
  form.reset();
  // Keys a test put in use would seal the logs of every test after it in the same process.
  UseSealKeys("");
  // The error_code overload reports a failure here instead of throwing, so a folder that cannot be
  // entered does not break the tear-down.
  std::error_code ignored;
  std::filesystem::current_path(dir.Path(), ignored);
}

void LoggerFixture::UseSystemClock() {
  EXPECT_EQ(form, nullptr) << "the clock is chosen before the window starts";
  clock_ = std::make_unique<SystemClock>();
}

// The reference is taken before the pointer moves into clock_. The object itself stays where it
// is, so the reference holds until another clock is chosen. With realShare 0.1, a wait of 1950 ms
// moves the fake time by all of it and takes 195 ms of real time.
FakeClock& LoggerFixture::UseFakeClock(double realShare, DateTime start) {
  EXPECT_EQ(form, nullptr) << "the clock is chosen before the window starts";
  auto clock = std::make_unique<FakeClock>(start, realShare);
  FakeClock& fake = *clock;
  clock_ = std::move(clock);
  return fake;
}

FakeClock& LoggerFixture::Fake() {
  auto* fake = dynamic_cast<FakeClock*>(clock_.get());
  if (fake == nullptr) {
    ADD_FAILURE() << "the test runs on the system clock, not a fake one";
    // A reference must be returned and there is none to give, so the recorded failure is followed
    // by a throw that ends the test's body.
    throw std::logic_error("no fake clock");
  }
  return *fake;
}

LoggerFixture::MeterSim& LoggerFixture::AddMeter(std::vector<std::string> args) {
  meters_.push_back(std::make_unique<MeterSim>(METERSIM_PATH, std::move(args)));
  // The simulator's constructor returns only once its ready line has been read, so the path is
  // added after the simulator has announced it. Paths are joined with a colon: links a and b give
  // "a:b".
  portList_ += (portList_.empty() ? "" : ":") + meters_.back()->linkPath();
  ports_.Set(portList_);
  // The vector holds pointers, so this reference stays good when later meters make it grow.
  return *meters_.back();
}

LoggerFixture::MeterSim& LoggerFixture::Meter() {
  if (meters_.empty()) throw std::logic_error("no meter added");
  return *meters_.back();
}

void LoggerFixture::SetPorts(const std::string& list) {
  // Kept here too, so that a meter added afterwards is appended to this list and not to the
  // earlier one.
  portList_ = list;
  ports_.Set(list);
}

TForm1& LoggerFixture::StartWindow() {
  // Assigning alone would build the new window while the old one still existed; the reset ends the
  // old one first.
  form.reset();
  form = StartLogger(dialogs, *clock_);
  return *form;
}

TForm1& LoggerFixture::CreateWindow() {
  form.reset();
  form = std::make_unique<TForm1>(dialogs, *clock_);
  return *form;
}

void LoggerFixture::WorkIn(const std::string& folder) { std::filesystem::current_path(folder); }

namespace {

// The caption is read straight after the click with no events run between, so it shows what the
// click handler itself did. The button names the next step: "&Measure" once connected, "&Hold"
// once measuring.
testing::AssertionResult CaptionAfterClick(TForm1& form, const QString& expected) {
  form.OpenComm->click();
  const QString caption = form.OpenComm->text();
  if (caption == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the button reads \"" << caption.toStdString()
                                     << "\", not \"" << expected.toStdString() << "\"";
}

}  // namespace

testing::AssertionResult LoggerFixture::Connect() {
  if (!form) return testing::AssertionFailure() << "no window to connect";
  return CaptionAfterClick(*form, QStringLiteral("&Measure"));
}

testing::AssertionResult LoggerFixture::Measure() {
  if (!form) return testing::AssertionFailure() << "no window to measure";
  return CaptionAfterClick(*form, QStringLiteral("&Hold"));
}

testing::AssertionResult LoggerFixture::ConnectAndMeasure() {
  testing::AssertionResult connected = Connect();
  return connected ? Measure() : connected;
}

testing::AssertionResult LoggerFixture::StartMeasuring(int32_t samples) {
  StartWindow();
  testing::AssertionResult measuring = ConnectAndMeasure();
  if (!measuring) return measuring;
  if (AwaitSamples(samples)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << LoggerState.SampleCount << " samples, not " << samples
                                     << ", after " << kPatienceMs << " ms";
}

testing::AssertionResult LoggerFixture::HoldUntilResting() {
  if (!form) return testing::AssertionFailure() << "no window to hold";
  form->OpenComm->click();
  // The File menu coming back is the sign waited for; the worker is then asked itself, since the
  // menu alone does not prove that it rests.
  if (!WaitUntil([&] { return form->Plik1->isEnabled(); }, kPatienceMs)) {
    return testing::AssertionFailure() << "the worker did not come to rest";
  }
  if (!form->Worker() || !form->Worker()->AtRest()) {
    return testing::AssertionFailure() << "the File menu is back while the worker is not at rest";
  }
  return testing::AssertionSuccess();
}

bool LoggerFixture::AwaitSamples(int32_t count, int timeoutMs) {
  // At least `count`, not exactly: several samples can arrive between two looks at the condition.
  return WaitUntil([&] { return LoggerState.SampleCount >= count; }, timeoutMs);
}

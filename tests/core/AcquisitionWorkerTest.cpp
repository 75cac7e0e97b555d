// The acquisition worker against the meter simulator on a real pseudo-terminal and a real log
// in a temporary directory: the records and events of each cycle, its waits, a meter that
// falls silent or vanishes, holding and stopping, and a log that goes away or cannot be
// opened.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/AcquisitionWorker.h"
#include "core/CurrentLog.h"
#include "core/LogSeal.h"
#include "core/CycleMailbox.h"
#include "seal/SealVerifier.h"
#include "core/IntervalFields.h"
#include "core/LoggerState.h"
#include "core/MeterReply.h"
#include "core/SerialLink.h"
#include "files/LocaleFormats.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogText.h"
#include "tests/support/MeterSim.h"
#include "tests/support/TempDir.h"

using templogger::test::MeterSim;
using Kind = CycleEvent::Kind;

namespace {

constexpr auto kTimeout = std::chrono::seconds(30);
constexpr int kReplyWait = 1950;

// A fake clock that also lets a test act, on the worker's thread, as each wait begins: the
// moment is then known exactly, whatever the machine's load.
class WatchedClock : public FakeClock {
 public:
  using FakeClock::FakeClock;
  std::function<void(int)> onWait;  // set before the worker starts

  void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, int milliseconds,
                 const std::function<bool()>& wake) override {
    if (onWait) onWait(milliseconds);
    FakeClock::WaitUntil(lock, cv, milliseconds, wake);
  }
};

// One cycle as the clock saw it: the reply wait, and the pause when a reply came.
struct CycleWaits {
  int replyWait;
  std::optional<int> pause;
};

std::vector<CycleWaits> CyclesOf(const std::vector<int>& waits) {
  std::vector<CycleWaits> cycles;
  for (int ms : waits) {
    if (ms == kReplyWait || cycles.empty() || cycles.back().pause) {
      cycles.push_back({ms, std::nullopt});
    } else {
      cycles.back().pause = ms;
    }
  }
  return cycles;
}

class WorkerTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetLoggerState();
    std::setlocale(LC_ALL, "C");
    LoggerState.WorkerEnabled = true;
    CreateDefaultLog();
  }

  void TearDown() override {
    if (worker) worker->Stop();
    worker.reset();
    CloseMeterPort(LoggerState.PortHandle);
    try {
      LogFile.Close();
    } catch (const LogFileError&) {
    }
    ResetLoggerState();
  }

  // A simulated meter of `model` on the port, identified as the scan would have left it.
  void StartMeter(const char* model, const char* temp, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--model", model, "--temp", temp};
    args.insert(args.end(), extra.begin(), extra.end());
    sim = std::make_unique<MeterSim>(METERSIM_PATH, args);
    LoggerState.PortHandle = OpenMeterPort({sim->linkPath()}, 1);
    ASSERT_GT(LoggerState.PortHandle, 0) << std::strerror(static_cast<int>(LoggerState.CommErrors));
    for (const MeterModel& m : MeterModels) {
      if (std::string(m.Name) == model) {
        LoggerState.AddDecimalPoint = m.AddDecimalPoint;
        LoggerState.DropFirstChar = m.DropFirstChar;
      }
    }
  }

  // 0.05 of each wait in real time: about 100 ms for the meter to answer.
  void StartWorker(double realShare = 0.05, std::function<void(int)> onWait = {}) {
    clock = std::make_unique<WatchedClock>(46367.5, realShare);
    clock->onWait = std::move(onWait);
    worker = std::make_unique<AcquisitionWorker>(*clock, interval, mailbox);
    worker->Start();
  }

  void Drain() {
    while (auto event = mailbox.Take()) events.push_back(std::move(*event));
  }

  // Takes events until `condition` holds; false after the (generous) timeout.
  bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    for (;;) {
      Drain();
      if (condition()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  int Count(Kind kind, std::size_t from = 0) const {
    int n = 0;
    for (std::size_t i = from; i < events.size(); ++i) n += events[i].kind == kind;
    return n;
  }
  bool WaitForEvents(Kind kind, int n, std::size_t from = 0) {
    return WaitFor([&] { return Count(kind, from) >= n; });
  }

  std::vector<CycleEvent> Samples() const {
    std::vector<CycleEvent> samples;
    for (const CycleEvent& e : events) {
      if (e.kind == Kind::Sample) samples.push_back(e);
    }
    return samples;
  }

  std::vector<std::string> Messages(Kind kind) const {
    std::vector<std::string> messages;
    for (const CycleEvent& e : events) {
      if (e.kind == kind) messages.push_back(e.message);
    }
    return messages;
  }

  // The log's records for samples `first` to the last seen (numbered from 1), as the
  // Sample events describe them.
  std::string RecordsFrom(int first) const {
    const std::vector<CycleEvent> samples = Samples();
    std::string text;
    for (std::size_t i = static_cast<std::size_t>(first) - 1; i < samples.size(); ++i) {
      text += std::to_string(i + 1) + "\t" + FormatLongTime(samples[i].time) + "\t" +
              samples[i].reading + "\r\n";
    }
    return text;
  }

  // Stops the worker from another thread so that a Stop that hangs fails the test instead of
  // blocking it for ever.
  bool StopsPromptly() {
    auto stopping = std::async(std::launch::async, [this] { worker->Stop(); });
    return stopping.wait_for(kTimeout) == std::future_status::ready;
  }

  // Holds the worker and waits until it rests; no log access is under way then.
  void HoldAndWait() {
    const std::size_t from = events.size();
    worker->Hold();
    ASSERT_TRUE(WaitForEvents(Kind::Resting, 1, from));
    ASSERT_TRUE(worker->AtRest());
  }

  TempWorkDir dir;
  std::unique_ptr<MeterSim> sim;
  std::unique_ptr<WatchedClock> clock;
  IntervalFields interval;
  CycleMailbox mailbox;
  std::unique_ptr<AcquisitionWorker> worker;
  std::vector<CycleEvent> events;
};

// --- Records and events of each model ---

struct ModelCase {
  const char* model;
  const char* temp;
  const char* reading;
  double value;
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.model; }

class WorkerModels : public WorkerTest, public testing::WithParamInterface<ModelCase> {};

TEST_P(WorkerModels, CyclesLogAndPostEachSample) {
  const ModelCase& c = GetParam();
  StartMeter(c.model, c.temp);
  StartWorker();
  ASSERT_TRUE(WaitForEvents(Kind::Sample, 4));
  EXPECT_DOUBLE_EQ(LoggerState.LastValue, c.value);
  ASSERT_TRUE(StopsPromptly());
  Drain();

  // Each Sample directly follows its cycle's TimeWindow, for the same moment.
  const std::vector<CycleEvent> samples = Samples();
  std::string expected;
  for (std::size_t i = 0, n = 0; i < events.size(); ++i) {
    const CycleEvent& e = events[i];
    if (e.kind == Kind::TimeWindow) {
      ASSERT_LT(i + 1, events.size());
      EXPECT_EQ(events[i + 1].kind, Kind::Sample) << "event " << i + 1;
      EXPECT_EQ(events[i + 1].time, e.time);
    } else if (e.kind == Kind::Sample) {
      ASSERT_GT(i, 0u);
      EXPECT_EQ(events[i - 1].kind, Kind::TimeWindow) << "event " << i - 1;
      EXPECT_EQ(e.reading, c.reading);
      EXPECT_DOUBLE_EQ(e.value, c.value);
      // A cycle lasts at least the reply wait on the worker's clock.
      if (n > 0) {
        EXPECT_GE((e.time - samples[n - 1].time) * 86400000.0, kReplyWait - 1);
      }
      ++n;
      expected += std::to_string(n) + "\t" + FormatLongTime(e.time) + "\t" + c.reading + "\r\n";
    }
  }
  EXPECT_EQ(ReadFile(kDefaultLogName), expected);
  EXPECT_EQ(LoggerState.SampleCount, static_cast<int32_t>(samples.size()));
  EXPECT_DOUBLE_EQ(LoggerState.LastValue, c.value);
  EXPECT_TRUE(Messages(Kind::Problem).empty());
}

INSTANTIATE_TEST_SUITE_P(Models, WorkerModels,
                         testing::Values(ModelCase{"KAV-5xx", "23.4", "+0023.4", 23.4},
                                         ModelCase{"P-330", "23.4", "+0023.4", 23.4},
                                         ModelCase{"P-310", "21.3", "+0021.3", 21.3},
                                         ModelCase{"P-330", "-5.2", "-0005.2", -5.2}),
                         [](const auto& info) {
                           std::string name = info.param.model;
                           name += info.param.value < 0 ? "_below_zero" : "";
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// --- The waits of a cycle and changes of the interval ---

// The fields change while cycle `cycle` waits for its reply; its own pause already follows
// the change. Texts that are no interval leave the last good pause.
TEST_F(WorkerTest, IntervalChangesTakeEffectAtTheEndOfTheCycle) {
  struct Change {
    int cycle;
    const char* minutes;
    const char* seconds;
  };
  const Change changes[] = {{3, "0", "5"}, {5, "0", "abc"}, {6, "x", "5"}, {7, "0", "2"}};
  // The pause each cycle must end with.
  const auto pauseOf = [](int cycle) { return cycle < 3 ? 1000 : cycle < 7 ? 3000 : 0; };
  constexpr int kCycles = 9;

  interval.SetMinutes("0");
  interval.SetSeconds("3");
  StartMeter("KAV-5xx", "23.4");
  int replyWaits = 0;  // only touched on the worker's thread
  StartWorker(0.05, [&](int ms) {
    if (ms != kReplyWait) return;
    ++replyWaits;
    for (const Change& change : changes) {
      if (change.cycle == replyWaits) {
        interval.SetMinutes(change.minutes);
        interval.SetSeconds(change.seconds);
      }
    }
  });
  ASSERT_TRUE(WaitFor([&] { return CyclesOf(clock->Sleeps()).size() > kCycles; }));
  ASSERT_TRUE(StopsPromptly());
  Drain();

  const std::vector<CycleWaits> cycles = CyclesOf(clock->Sleeps());
  int withReply = 0;
  for (std::size_t i = 0; i < cycles.size(); ++i) {
    const int cycle = static_cast<int>(i) + 1;
    EXPECT_EQ(cycles[i].replyWait, kReplyWait) << "cycle " << cycle;
    // A cycle without a reply (a slow machine) has no pause; the last may be cut by Stop.
    if (cycles[i].pause) {
      EXPECT_EQ(*cycles[i].pause, pauseOf(cycle)) << "cycle " << cycle;
      ++withReply;
    }
  }
  EXPECT_GE(withReply, kCycles - Count(Kind::Beep) - 1);
  EXPECT_EQ(static_cast<int>(Samples().size()), withReply);
  EXPECT_EQ(LoggerState.PauseMs, 0);
  EXPECT_TRUE(Messages(Kind::Problem).empty()) << "a bad field is no failure of the cycle";
  EXPECT_EQ(ReadFile(kDefaultLogName), RecordsFrom(1));
}

// --- A meter that stops answering and comes back ---

TEST_F(WorkerTest, SilentMeterBeepsAndLogsNothingUntilItAnswersAgain) {
  StartMeter("KAV-5xx", "23.4", {"--silent"});
  StartWorker();
  ASSERT_TRUE(WaitForEvents(Kind::Beep, 3));
  EXPECT_EQ(Count(Kind::Sample), 0);
  EXPECT_EQ(LoggerState.SampleCount, 0);
  EXPECT_EQ(ReadFile(kDefaultLogName), "");

  ASSERT_TRUE(sim->signal(SIGUSR1));
  ASSERT_TRUE(WaitForEvents(Kind::Sample, 3));

  // Silent again: once beeps come, nothing more is counted or logged.
  ASSERT_TRUE(sim->signal(SIGUSR1));
  std::size_t from = events.size();
  ASSERT_TRUE(WaitForEvents(Kind::Beep, 2, from));
  const int32_t counted = LoggerState.SampleCount;
  const std::string logged = ReadFile(kDefaultLogName);
  from = events.size();
  ASSERT_TRUE(WaitForEvents(Kind::Beep, 3, from));
  EXPECT_EQ(Count(Kind::Sample, from), 0);
  EXPECT_EQ(LoggerState.SampleCount, counted);
  EXPECT_EQ(ReadFile(kDefaultLogName), logged);

  ASSERT_TRUE(sim->signal(SIGUSR1));
  ASSERT_TRUE(WaitForEvents(Kind::Sample, counted + 2));
  ASSERT_TRUE(StopsPromptly());
  Drain();
  EXPECT_EQ(ReadFile(kDefaultLogName), RecordsFrom(1)) << "numbered on without a gap";
  EXPECT_EQ(LoggerState.SampleCount, static_cast<int32_t>(Samples().size()));
}

// A query that cannot go out (the line takes no more bytes) makes a cycle without a reply:
// bytes already waiting from an earlier exchange are not read, counted or logged.
TEST_F(WorkerTest, QueryThatCannotBeSentIsACycleWithoutAReply) {
  StartMeter("KAV-5xx", "23.4");
  const int port = LoggerState.PortHandle;
  // An answer waits in the port's input queue...
  ASSERT_EQ(write(port, QueryText, 5), 5);
  int waiting = 0;
  ASSERT_TRUE(WaitFor([&] { return ioctl(port, FIONREAD, &waiting) == 0 && waiting > 0; }));
  // ...and the meter stops reading, so the line fills up and refuses the next query.
  ASSERT_TRUE(sim->signal(SIGSTOP));
  // The terminal moves bytes on to the other end's buffer in the background, making room
  // again for a while: fill until it stays full.
  const std::string filler(1024, 'x');
  for (int quiet = 0; quiet < 3;) {
    bool tookMore = false;
    for (std::size_t size = filler.size(); size > 0; size /= 2) {
      while (write(port, filler.data(), size) > 0) tookMore = true;
      ASSERT_EQ(errno, EAGAIN);
    }
    quiet = tookMore ? 0 : quiet + 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  StartWorker();
  ASSERT_TRUE(WaitForEvents(Kind::Beep, 2));
  EXPECT_EQ(Count(Kind::Sample), 0);
  EXPECT_EQ(LoggerState.SampleCount, 0);
  EXPECT_EQ(ReadFile(kDefaultLogName), "");
  EXPECT_TRUE(Messages(Kind::Disconnected).empty()) << "the port is still there";
  ASSERT_TRUE(sim->signal(SIGCONT));
  ASSERT_TRUE(WaitForEvents(Kind::Sample, 1)) << "measuring goes on once the line is free";
  ASSERT_TRUE(StopsPromptly());
}

// --- Holding and stopping ---

TEST_F(WorkerTest, HoldRestsUntilResumed) {
  StartMeter("KAV-5xx", "23.4");
  StartWorker();
  ASSERT_TRUE(WaitForEvents(Kind::Sample, 2));
  HoldAndWait();
  const std::size_t restedAt = events.size();
  const std::string logged = ReadFile(kDefaultLogName);
  const std::size_t waits = clock->Sleeps().size();
  const int32_t counted = LoggerState.SampleCount;

  // Nothing can be polled for here: the worker must do nothing for a while.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Drain();
  EXPECT_TRUE(worker->AtRest());
  EXPECT_EQ(events.size(), restedAt);
  EXPECT_EQ(ReadFile(kDefaultLogName), logged);
  EXPECT_EQ(clock->Sleeps().size(), waits);
  EXPECT_EQ(LoggerState.SampleCount, counted);

  worker->Resume();
  ASSERT_TRUE(WaitForEvents(Kind::Sample, 2, restedAt));
  EXPECT_FALSE(worker->AtRest());
  ASSERT_TRUE(StopsPromptly());
  Drain();
  EXPECT_EQ(ReadFile(kDefaultLogName), RecordsFrom(1));
}

// A hold does not sit out a long pause.
TEST_F(WorkerTest, HoldEndsALongPause) {
  interval.SetMinutes("1");
  StartMeter("KAV-5xx", "23.4");
  std::atomic<bool> pausing{false};
  // 58 s of real time for the pause: far beyond the time allowed for the hold.
  StartWorker(1.0, [&](int ms) { pausing = pausing || ms == 58000; });
  ASSERT_TRUE(WaitFor([&] { return pausing.load(); }));
  HoldAndWait();
  EXPECT_EQ(Count(Kind::Sample), 1);
}

enum class StopPoint { Held, ReplyWait, LongPause };

struct StopCase {
  const char* name;
  StopPoint point;
  double realShare;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class WorkerStop : public WorkerTest, public testing::WithParamInterface<StopCase> {};

TEST_P(WorkerStop, ReturnsAndEndsTheThread) {
  const StopCase& c = GetParam();
  if (c.point == StopPoint::LongPause) interval.SetMinutes("1");
  StartMeter("KAV-5xx", "23.4");
  std::atomic<int> lastWait{-1};
  StartWorker(c.realShare, [&](int ms) { lastWait = ms; });
  switch (c.point) {
    case StopPoint::Held:
      ASSERT_TRUE(WaitForEvents(Kind::Sample, 1));
      HoldAndWait();
      break;
    case StopPoint::ReplyWait:
      ASSERT_TRUE(WaitFor([&] { return lastWait == kReplyWait; }));
      break;
    case StopPoint::LongPause:
      ASSERT_TRUE(WaitFor([&] { return lastWait == 58000; }));
      break;
  }
  ASSERT_TRUE(StopsPromptly());
  EXPECT_FALSE(worker->Running());
  EXPECT_FALSE(worker->AtRest());
}

INSTANTIATE_TEST_SUITE_P(
    Points, WorkerStop,
    testing::Values(StopCase{"WhileHeld", StopPoint::Held, 0.05},
                    // 39 s of real time for the reply wait, 58 s for the pause.
                    StopCase{"InTheReplyWait", StopPoint::ReplyWait, 20.0},
                    StopCase{"InALongPause", StopPoint::LongPause, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The meter vanishing ---

TEST_F(WorkerTest, VanishedMeterKeepsTheWorkerCycling) {
  StartMeter("KAV-5xx", "23.4");
  StartWorker();
  ASSERT_TRUE(WaitForEvents(Kind::Sample, 2));
  const auto replyWaits = [&] {
    int n = 0;
    for (int ms : clock->Sleeps()) n += ms == kReplyWait;
    return n;
  };
  sim->unplug();
  const int waitsBefore = replyWaits();
  const std::size_t from = events.size();
  ASSERT_TRUE(WaitForEvents(Kind::Beep, 5, from));
  // One beep per cycle, each after its reply wait: no flood of them. The cycle under way
  // when the meter went may add one.
  EXPECT_LE(Count(Kind::Beep, from), replyWaits() - waitsBefore + 1);
  ASSERT_TRUE(StopsPromptly());
  EXPECT_FALSE(worker->Running());
  Drain();
  EXPECT_EQ(ReadFile(kDefaultLogName), RecordsFrom(1));
  EXPECT_EQ(LoggerState.SampleCount, static_cast<int32_t>(Samples().size()));
}

// --- The log going away or refusing to open ---

TEST_F(WorkerTest, DeletedLogIsCreatedAnew) {
  StartMeter("KAV-5xx", "23.4");
  StartWorker();
  ASSERT_TRUE(WaitForEvents(Kind::Sample, 2));
  // Deleted while the worker rests, so that no record goes into the file being deleted.
  HoldAndWait();
  const int first = LoggerState.SampleCount + 1;
  ASSERT_TRUE(std::filesystem::remove(kDefaultLogName));
  worker->Resume();
  ASSERT_TRUE(WaitForEvents(Kind::Sample, first + 2));
  ASSERT_TRUE(StopsPromptly());
  Drain();

  const std::vector<std::string> problems = Messages(Kind::Problem);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("created anew"), std::string::npos) << problems[0];
  EXPECT_TRUE(Messages(Kind::Notice).empty());
  EXPECT_EQ(ReadFile(kDefaultLogName), RecordsFrom(first));
}

TEST_F(WorkerTest, RecordsAreHeldBackWhileTheLogCannotBeOpened) {
  StartMeter("KAV-5xx", "23.4");
  StartWorker();
  ASSERT_TRUE(WaitForEvents(Kind::Sample, 2));
  HoldAndWait();
  ASSERT_EQ(std::rename(kDefaultLogName, "saved.txt"), 0);
  ASSERT_EQ(mkdir(kDefaultLogName, 0755), 0);
  std::size_t from = events.size();
  worker->Resume();

  ASSERT_TRUE(WaitForEvents(Kind::Sample, 4, from));
  EXPECT_EQ(Messages(Kind::Problem).size(), 1u) << "told once, not once per cycle";
  EXPECT_TRUE(Messages(Kind::Notice).empty());

  HoldAndWait();
  ASSERT_TRUE(std::filesystem::remove(kDefaultLogName));
  ASSERT_EQ(std::rename("saved.txt", kDefaultLogName), 0);
  from = events.size();
  worker->Resume();
  ASSERT_TRUE(WaitForEvents(Kind::Sample, 2, from));
  ASSERT_TRUE(StopsPromptly());
  Drain();

  EXPECT_EQ(ReadFile(kDefaultLogName), RecordsFrom(1)) << "in order, none lost, none twice";
  EXPECT_EQ(Messages(Kind::Problem).size(), 1u);
  const std::vector<std::string> notices = Messages(Kind::Notice);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("every reading held back is in it now"), std::string::npos)
      << notices[0];
}

// --- The seal beside the log ---

TEST_F(WorkerTest, EachCycleSealsItsRecordsAndASealThatCannotBeWrittenCatchesUp) {
  UseSealKeys((std::filesystem::current_path() / "keys").string());
  CreateDefaultLog();
  WriteLogHeader(46367.5);
  StartMeter("KAV-5xx", "23.4");
  StartWorker();
  ASSERT_TRUE(WaitForEvents(Kind::Sample, 2));
  HoldAndWait();
  EXPECT_EQ(VerifySeal(kDefaultLogName, std::nullopt).outcome, SealCheck::Outcome::Intact)
      << "sealed in the cycle that wrote the records";

  // The seal goes away: the log goes on, the seal's entries wait, and it is told once.
  ASSERT_EQ(std::rename("qez1.seal", "away.seal"), 0);
  std::size_t from = events.size();
  worker->Resume();
  ASSERT_TRUE(WaitForEvents(Kind::Sample, 3, from));
  HoldAndWait();
  const std::vector<std::string> problems = Messages(Kind::Problem);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("qez1.seal"), std::string::npos) << problems[0];

  ASSERT_EQ(std::rename("away.seal", "qez1.seal"), 0);
  from = events.size();
  worker->Resume();
  ASSERT_TRUE(WaitForEvents(Kind::Sample, 2, from));
  ASSERT_TRUE(StopsPromptly());
  Drain();
  const std::vector<std::string> notices = Messages(Kind::Notice);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("every record is sealed now"), std::string::npos) << notices[0];
  const SealCheck check = VerifySeal(kDefaultLogName, std::nullopt);
  EXPECT_EQ(check.outcome, SealCheck::Outcome::Intact) << check.message;
  EXPECT_EQ(check.records, static_cast<uint64_t>(LoggerState.SampleCount));
  UseSealKeys("");
}

}  // namespace

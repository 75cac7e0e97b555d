// The soak: the real window, offscreen, measuring a simulated meter on a real pseudo-terminal
// for SOAK_CYCLES readings (a month's worth, a million, unless told otherwise) on a clock that
// runs as fast as the cycles allow, with the chart drawn, the alarm on and crossing its
// thresholds, every reading published to a real mosquitto, and faults on a schedule: the broker
// stopped and started again, the meter silent for a while, the meter unplugged and plugged in
// again, the log's disk full (as root, on a tmpfs of its own), the clock set back an hour. It
// checks as it goes and at the end what a month of unattended logging must keep: every reply
// in the log, byte for byte and numbered without a gap; every reading at the broker; exactly
// the alarm and silence events that happened; no descriptor, thread or memory lost; a cycle
// as cheap at the end as at the start; and a window that answers all along.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "app/Startup.h"
#include "core/LoggerState.h"
#include "notify/AlarmOptions.h"
#include "notify/AlarmWatch.h"
#include "publish/MqttPublisher.h"
#include "publish/PublishOptions.h"
#include "tests/soak/BackgroundWork.h"
#include "tests/soak/PointBytes.h"
#include "tests/soak/ProcessFigures.h"
#include "tests/soak/SoakClock.h"
#include "tests/soak/SoakLedger.h"
#include "tests/soak/SoakMeter.h"
#include "tests/soak/SoakSchedule.h"
#include "tests/support/EventWait.h"
#include "tests/support/FillUp.h"
#include "tests/support/ScopedConfigHome.h"
#include "tests/support/ScopedPortList.h"
#include "tests/support/ScopedTmpfs.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestBroker.h"
#include "ui/PublishingLink.h"
#include "ui/RS_23.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kMonthOfReadings = 1000000;
// A KAV-5xx reply, "+0021.5" and CR.
constexpr int kReplyBytes = 8;
// The window's answer: a timer on its thread may come this much late, at most.
constexpr int64_t kMostTimerDelayMs = 100;
constexpr int kProbeMs = 20;
// A silence lasts this long in real time from its first beep, so that the alarm's watch (which
// looks every five seconds from then) sees it; on the clock it is many minutes.
constexpr int64_t kSilenceRealMs = 7000;
// The cycle's cost is judged once each tenth holds 50,000 cycles: fewer last a second or two,
// and then the machine's other work moves the figure more than the program can.
constexpr int64_t kCostJudgedFrom = 500000;
// Under AddressSanitizer or ThreadSanitizer every step costs several times its own and freed
// memory is held back in quarantine: the timings and the memory are reported, not judged.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kTimingsJudged = false;
#else
constexpr bool kTimingsJudged = true;
#endif
// The broker stays away, and the disk full, for this many readings at least.
constexpr int64_t kFaultReadings = 200;

// What came and went between two looks (descriptors, threads' names).
template <typename Set>
std::string Change(const Set& before, const Set& after) {
  std::string change;
  for (const std::string& item : before) {
    if (before.count(item) > after.count(item)) change += "gone: " + item + "\n";
  }
  for (const std::string& item : after) {
    if (after.count(item) > before.count(item)) change += "new: " + item + "\n";
  }
  return change;
}

// The stand-ins for what is not on the logger's machine (the meter, the broker, the
// dashboard) run at a lower priority than the logger, so that the soak's two cores are the
// logger's first, as a laboratory's computer would be. Run off the window's thread: reading
// /proc takes tens of milliseconds.
void YieldToTheLogger() {
  const std::string parent = std::to_string(getpid());
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // pid (name) state ppid ...
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    std::string ppid;
    rest >> state >> ppid;
    if (ppid == parent) setpriority(PRIO_PROCESS, static_cast<id_t>(std::stoi(pid)), 10);
  }
}

int64_t SoakReadings() {
  const char* text = std::getenv("SOAK_CYCLES");
  return text != nullptr && *text != '\0' ? std::max<int64_t>(std::atoll(text), 10)
                                          : kMonthOfReadings;
}

// One tenth of the run, as the progress line and the table tell it.
struct Tenth {
  int64_t readings = 0;
  double seconds = 0;
  int medianCostMicros = 0;
  int fastCostMicros = 0;  // a tenth of the cycles cost no more
  ProcessFigures process;
  int64_t points = 0;
  int64_t worstTimerDelayMs = 0;
};

class SoakRun {
 public:
  explicit SoakRun(int64_t readings) : schedule_(readings) {}

  void Run();

 private:
  void Prepare();
  void StartWindow();
  void Step();
  void StepThresholds(int64_t presented);
  void StepBroker(int64_t presented);
  void StepSilence(int64_t presented);
  void StepVanish(int64_t presented);
  void StepDiskFull(int64_t presented);
  void StepProgress(int64_t presented);
  bool PublisherSettled();
  void Finish();
  void Report();
  void KeepFilesOnFailure();
  int ErrorsShown() const { return static_cast<int>(dialogs_.Texts("error").size()); }

  SoakSchedule schedule_;
  TempWorkDir dir_;
  QTemporaryDir config_;
  std::optional<ScopedConfigHome> configHome_;
  ScopedPortList ports_;
  std::optional<ScopedTmpfs> disk_;
  std::string diskSkipped_;  // why the disk is not filled, when it is not
  std::string workDir_;
  std::optional<TestBroker> broker_;
  std::optional<ChildProgram> subscriber_;
  std::optional<SoakMeter> meter_;
  std::optional<SoakLedger> ledger_;
  std::optional<BackgroundWork> work_;
  double bytesPerPoint_ = 0;
  SoakClock clock_{46367.5, kReplyBytes};  // 2026-12-11 12:00
  ScriptedDialogs dialogs_;
  std::unique_ptr<TForm1> form_;

  QEventLoop loop_;
  QElapsedTimer sinceStart_;
  QElapsedTimer sinceProbe_;
  int64_t worstDelayMs_ = 0;
  int64_t tenthDelayMs_ = 0;
  std::array<Tenth, 11> tenths_{};  // [0]: the start
  int tenthsDone_ = 0;

  int64_t slot_ = -1;
  int64_t brokerNext_ = SoakSchedule::kBrokerFirst;
  int brokerPhase_ = 0;
  int64_t brokerSince_ = 0;
  int brokerRestarts_ = 0;
  int64_t silenceK_ = 0;
  int silencePhase_ = 0;
  int silenceBeeps_ = 0;
  QElapsedTimer silenceClock_;
  int silences_ = 0;
  int64_t vanishK_ = 0;
  int vanishPhase_ = 0;
  int vanishBeeps_ = 0;
  QElapsedTimer vanishClock_;
  int vanishes_ = 0;
  int64_t diskK_ = 0;
  int diskPhase_ = 0;
  int64_t diskSince_ = 0;
  int diskErrors_ = 0;
  int diskFulls_ = 0;
  bool clockSetBack_ = false;
  int64_t finalReadings_ = 0;
  // At the first tenth and at the end.
  std::array<std::set<std::string>, 2> descriptors_;
  std::array<std::multiset<std::string>, 2> threads_;
  int lateTold_ = 0;
};

void SoakRun::Prepare() {
  configHome_.emplace(QFile::encodeName(config_.path()).toStdString());
  const int64_t readings = schedule_.Readings();
  // The log, its events and the settings on a tmpfs of their own, large enough for the run's
  // records and a filler file; without root, in the test's folder and no disk fills up.
  workDir_ = dir_.File("disk");
  const int64_t diskBytes = std::max<int64_t>(readings * 64 + (32 << 20), 64 << 20);
  disk_.emplace(workDir_, "size=" + std::to_string(diskBytes));
  if (disk_->error() != 0) {
    diskSkipped_ = std::string("cannot mount a tmpfs here (") + std::strerror(disk_->error()) +
                   "); it needs root with CAP_SYS_ADMIN";
    disk_.reset();
    std::printf("soak: the full disk is skipped: %s\n", diskSkipped_.c_str());
  }
  fs::current_path(workDir_);

  fs::create_directories(dir_.File("broker"));
  // Whatever waits for the dashboard while it reconnects is kept for it, however much.
  broker_.emplace(dir_.File("broker"), "max_queued_messages 0\n");
  ASSERT_TRUE(broker_->Start()) << broker_->Log();
  const std::string received = dir_.File("broker.txt");
  subscriber_.emplace(std::vector<std::string>{
      "/bin/sh", "-c",
      "exec mosquitto_sub -h 127.0.0.1 -p \"$0\" -q 1 -c -i soak-dashboard -v "
      "-t soak/meter/reading -t soak/probe >>\"$1\"",
      std::to_string(broker_->Port()), received});
  ASSERT_TRUE(WaitFor(
      [&] {
        PublishOnce(broker_->Port(), "soak/probe", "probe");
        return WaitFor([&] { return fs::exists(received) && fs::file_size(received) > 0; }, 200);
      },
      10000))
      << "the dashboard's subscription never stood";

  const std::string replies = dir_.File("replies.txt");
  meter_.emplace(METERSIM_PATH, dir_.File("meter"), replies);
  ports_.Set(meter_->Link());
  ledger_.emplace(SoakLedger::Paths{"qez1.txt", replies, "qez1.events.txt", received,
                                    "soak/meter/reading"});
  YieldToTheLogger();
  bytesPerPoint_ = ChartBytesPerPoint(readings);
}

void SoakRun::StartWindow() {
  form_ = StartLogger(dialogs_, clock_);
  TForm1& form = *form_;
  form.Alarms().SetOptions(AlarmOptions{false, false, 1});
  form.Edit1->setText(QStringLiteral("0"));
  form.Edit2->setText(QStringLiteral("2"));  // a reading every two seconds: no pause
  form.CheckBox1->setChecked(true);          // Show graph
  form.CheckBox3->setChecked(true);          // the alarm
  PublishOptions options;
  options.url = broker_->Url();
  options.prefix = "soak";
  auto settings = PublishSettingsOf(options);
  ASSERT_TRUE(std::holds_alternative<PublishSettings>(settings)) << std::get<std::string>(settings);
  form.StartPublishing(std::get<PublishSettings>(std::move(settings)));

  form.OpenComm->click();  // the scan
  ASSERT_EQ(form.OpenComm->text(), QStringLiteral("&Measure"));
  ledger_->SkipReplies();
  StepThresholds(0);
  form.OpenComm->click();
  ASSERT_EQ(form.OpenComm->text(), QStringLiteral("&Hold"));
}

void SoakRun::StepThresholds(int64_t presented) {
  const int64_t slot = schedule_.ThresholdSlot(presented);
  if (slot == slot_ || diskPhase_ != 0) return;
  const AlarmThresholds turn = SoakSchedule::ThresholdsOf(slot);
  form_->Edit4->setText(QString::number(turn.high));
  form_->Edit5->setText(QString::number(turn.low));
  ledger_->ThresholdsFrom(presented + 1, turn.high, turn.low);
  slot_ = slot;
}

void SoakRun::StepBroker(int64_t presented) {
  switch (brokerPhase_) {
    case 0:
      if (presented < brokerNext_ || presented >= schedule_.Readings()) return;
      work_->Run([this] { broker_->Stop(); });
      brokerSince_ = presented;
      brokerPhase_ = 1;
      return;
    case 1:
      if (!work_->Done() || presented < brokerSince_ + kFaultReadings) return;
      work_->Run([this] {
        if (!broker_->Start()) ADD_FAILURE() << "the broker did not come back\n" << broker_->Log();
        YieldToTheLogger();
      });
      brokerPhase_ = 2;
      return;
    default:
      if (!work_->Done()) return;
      ++brokerRestarts_;
      brokerNext_ += SoakSchedule::kBrokerEvery;
      brokerPhase_ = 0;
  }
}

void SoakRun::StepSilence(int64_t presented) {
  if (silencePhase_ == 0) {
    if (presented < schedule_.SilenceAt(silenceK_) || vanishPhase_ != 0) return;
    // A reply to a query sent before the signal still comes; a short wait misses nothing, as
    // it is read in the next cycle.
    clock_.ExpectSilence(true);
    ledger_->SilenceBegins(SoakLedger::Silence::Silent);
    meter_->ToggleSilence();
    silenceBeeps_ = dialogs_.beeps;
    silencePhase_ = 1;
    return;
  }
  // The silence counts from its first beep: a query on its way as the meter fell silent is
  // waited for patiently.
  if (silencePhase_ == 1) {
    if (dialogs_.beeps == silenceBeeps_) return;
    silenceClock_.start();
    silencePhase_ = 2;
    return;
  }
  if (silenceClock_.elapsed() < kSilenceRealMs) return;
  clock_.ExpectSilence(false);
  meter_->ToggleSilence();
  ++silences_;
  ++silenceK_;
  silencePhase_ = 0;
}

void SoakRun::StepVanish(int64_t presented) {
  switch (vanishPhase_) {
    case 0:
      if (presented < schedule_.VanishAt(vanishK_) || silencePhase_ != 0) return;
      // Silent first, so that no reply is on the line as the device goes.
      clock_.ExpectSilence(true);
      meter_->ToggleSilence();
      vanishBeeps_ = dialogs_.beeps;
      vanishPhase_ = 1;
      return;
    case 1:
      if (dialogs_.beeps < vanishBeeps_ + 3) return;
      vanishClock_.start();
      ledger_->SilenceBegins(SoakLedger::Silence::Gone);
      work_->Run([this] { meter_->Unplug(); });
      vanishPhase_ = 2;
      return;
    case 2:
      if (!work_->Done() || vanishClock_.elapsed() < kSilenceRealMs) return;
      // The new meter answers its first query: a short wait would leave two replies on the line.
      clock_.ExpectSilence(false);
      work_->Run([this] {
        meter_->PlugIn();
        YieldToTheLogger();
      });
      vanishPhase_ = 3;
      return;
    default:
      if (!work_->Done()) return;
      ++vanishes_;
      ++vanishK_;
      vanishPhase_ = 0;
  }
}

void SoakRun::StepDiskFull(int64_t presented) {
  if (!disk_) return;
  switch (diskPhase_) {
    case 0:
      if (presented < schedule_.DiskFullAt(diskK_) || presented >= schedule_.Readings()) return;
      diskErrors_ = ErrorsShown();
      work_->Run([this] { FillUp(workDir_ + "/filler"); });
      diskSince_ = presented;
      diskPhase_ = 1;
      return;
    case 1:
      if (!work_->Done() || ErrorsShown() == diskErrors_ ||
          presented < diskSince_ + kFaultReadings) {
        return;
      }
      work_->Run([this] { fs::remove(workDir_ + "/filler"); });
      diskPhase_ = 2;
      return;
    default:
      if (!work_->Done()) return;
      ++diskFulls_;
      ++diskK_;
      diskPhase_ = 0;
  }
}

// The publisher connected, with little waiting: its threads, sockets and queue as they are
// when all is well, so that two tenths are alike in what the broker's absence changes.
bool SoakRun::PublisherSettled() {
  const MqttPublisher::Progress progress = form_->Publishing()->Publisher().Snapshot();
  return brokerPhase_ == 0 && progress.connected && progress.queued < 1000;
}

void SoakRun::StepProgress(int64_t presented) {
  const int64_t readings = schedule_.Readings();
  if (tenthsDone_ >= 10 || presented < readings * (tenthsDone_ + 1) / 10) return;
  if (!PublisherSettled()) return;
  Tenth& tenth = tenths_[static_cast<std::size_t>(++tenthsDone_)];
  tenth.readings = presented;
  tenth.seconds = static_cast<double>(sinceStart_.elapsed()) / 1000.0;
  const CostHistogram costs = clock_.TakeCosts();
  tenth.medianCostMicros = costs.Median();
  tenth.fastCostMicros = costs.Percentile(0.1);
  // Qt's pool keeps an idle thread for half a minute; whether one is still there is a matter
  // of timing, not of the program's health, so idle ones are let go before counting.
  QThreadPool::globalInstance()->waitForDone(1000);
  tenth.process = MeasureProcess();
  if (tenthsDone_ == 1 || tenthsDone_ == 10) {
    descriptors_[tenthsDone_ / 10] = DescriptorTargets();
    threads_[tenthsDone_ / 10] = ThreadNames();
  }
  tenth.points = form_->Chart().PointCount();
  tenth.worstTimerDelayMs = tenthDelayMs_;
  tenthDelayMs_ = 0;
  // The looks at /proc above are the soak's, not the window's: the probe starts afresh.
  sinceProbe_.restart();
  const Tenth& before = tenths_[static_cast<std::size_t>(tenthsDone_ - 1)];
  const SoakLedger::Figures checked = ledger_->Snapshot();
  std::printf(
      "soak: %3d %% %8" PRId64 " readings  %6.0f /s  cycle %4d us (p10 %4d)  rss %6.1f MB  fds %3d  "
      "threads %2d  timer late %3" PRId64 " ms  checked %" PRId64 " logged, %" PRId64
      " at the broker, %" PRId64 " failures\n",
      tenthsDone_ * 10, presented,
      static_cast<double>(presented - before.readings) / (tenth.seconds - before.seconds),
      tenth.medianCostMicros, tenth.fastCostMicros,
      static_cast<double>(tenth.process.residentBytes) / 1048576.0,
      tenth.process.descriptors, tenth.process.threads, tenth.worstTimerDelayMs, checked.records,
      checked.brokerReadings, checked.failures);
  std::fflush(stdout);
}

void SoakRun::Step() {
  const int64_t presented = form_->Chart().PointCount();
  StepThresholds(presented);
  ledger_->Presented(presented);
  clock_.Presented(presented);
  StepBroker(presented);
  StepSilence(presented);
  StepVanish(presented);
  StepDiskFull(presented);
  if (!clockSetBack_ && presented >= schedule_.ClockBackAt()) {
    clock_.SetBack(3600);
    clockSetBack_ = true;
  }
  StepProgress(presented);
  // Done once every fault begun has ended, so the meter answers and the broker is there.
  if (tenthsDone_ == 10 && brokerPhase_ == 0 && silencePhase_ == 0 && vanishPhase_ == 0 &&
      diskPhase_ == 0) {
    loop_.quit();
  }
}

void SoakRun::Finish() {
  // Held: the worker rests, so the log has every reading taken and nothing more comes.
  clock_.Presented(std::numeric_limits<int64_t>::max() / 2);
  form_->OpenComm->click();
  ASSERT_TRUE(WaitUntil([&] { return form_->Plik1->isEnabled(); }, 30000))
      << "the worker did not come to rest";
  finalReadings_ = LoggerState.SampleCount;
  ASSERT_TRUE(WaitUntil([&] { return form_->Chart().PointCount() >= finalReadings_; }, 30000))
      << "the window did not present every reading";
  ledger_->Presented(finalReadings_);
  // The broker's last messages, and the bookkeeping's last files, may still be on their way.
  WaitUntil(
      [&] {
        const SoakLedger::Figures f = ledger_->Snapshot();
        return f.records >= finalReadings_ && f.brokerReadings >= finalReadings_;
      },
      120000);
  work_.reset();
  ledger_->Advance(true);
}

void SoakRun::Report() {
  const SoakLedger::Figures f = ledger_->Snapshot();
  const Tenth& first = tenths_[1];
  const Tenth& last = tenths_[10];
  const auto beyondPoints = [&](const Tenth& t) {
    return static_cast<double>(t.process.residentBytes) - bytesPerPoint_ * static_cast<double>(t.points);
  };
  const double growth = beyondPoints(last) / beyondPoints(first) - 1.0;
  // Judged on the cycles that ran undisturbed (the tenth percentile of the worker's processor
  // time): the median moves by a third with whatever else the machine is doing, while a cost
  // that grows with the run's length raises every percentile.
  const double costRatio =
      first.fastCostMicros > 0
          ? static_cast<double>(last.fastCostMicros) / first.fastCostMicros
          : 0.0;
  const double seconds = static_cast<double>(sinceStart_.elapsed()) / 1000.0;

  std::printf("\nsoak: %" PRId64 " readings in %.0f s (%.0f a second), %" PRIu64
              " cycles with the port open\n",
              finalReadings_, seconds, static_cast<double>(finalReadings_) / seconds,
              clock_.Cycles());
  std::printf("  %-44s %s\n", "what", "figure");
  std::printf("  %-44s %" PRId64 " of %" PRId64 "\n", "log records matching the replies", f.records,
              finalReadings_);
  std::printf("  %-44s %" PRId64 " (%" PRId64 " again)\n", "readings at the broker, in order",
              f.brokerReadings, f.brokerRepeats);
  std::printf("  %-44s %" PRId64 " alarm, %" PRId64 " meter\n", "events as expected", f.alarmEvents,
              f.meterEvents);
  std::printf("  %-44s %d restarts, %d silences, %d unplugged, %d full disks%s, clock back %s\n",
              "faults", brokerRestarts_, silences_, vanishes_, diskFulls_,
              disk_ ? "" : " (skipped)", clockSetBack_ ? "once" : "never");
  std::printf("  %-44s %d / %d\n", "descriptors at 10 % / 100 %", first.process.descriptors,
              last.process.descriptors);
  std::printf("  %-44s %d / %d\n", "threads at 10 % / 100 %", first.process.threads,
              last.process.threads);
  std::printf("  %-44s %.1f / %.1f MB\n", "resident at 10 % / 100 %",
              static_cast<double>(first.process.residentBytes) / 1048576.0,
              static_cast<double>(last.process.residentBytes) / 1048576.0);
  std::printf("  %-44s %.1f B\n", "chart bytes per point", bytesPerPoint_);
  std::printf("  %-44s %.1f / %.1f MB (%+.1f %%)\n", "resident beyond the points, 10 % / 100 %",
              beyondPoints(first) / 1048576.0, beyondPoints(last) / 1048576.0, growth * 100.0);
  std::printf("  %-44s %d / %d us (x %.2f)\n", "cycle's own cost, p10, first / last tenth",
              first.fastCostMicros, last.fastCostMicros, costRatio);
  std::printf("  %-44s %d / %d us\n", "cycle's own cost, median, first / last tenth",
              first.medianCostMicros, last.medianCostMicros);
  std::printf("  %-44s %" PRId64 " ms\n", "longest a window timer waited beyond its time",
              worstDelayMs_);
  std::printf("  %-44s %d\n", "chart points", form_->Chart().PointCount());
  for (const std::string& failure : f.firstFailures) std::printf("  failure: %s\n", failure.c_str());
  std::fflush(stdout);

  EXPECT_EQ(f.failures, 0) << "see the failures above";
  EXPECT_EQ(f.records, finalReadings_) << "one record per reading, each matching its reply";
  EXPECT_GE(finalReadings_, schedule_.Readings());
  EXPECT_EQ(f.brokerReadings, finalReadings_) << "every reading at the broker";
  EXPECT_EQ(f.meterEvents, 2 * (silences_ + vanishes_));
  EXPECT_GT(f.alarmEvents, 0) << "the alarm crossed its thresholds";
  EXPECT_EQ(form_->Chart().PointCount(), finalReadings_) << "a point for every reading";
  EXPECT_EQ(first.process.descriptors, last.process.descriptors)
      << Change(descriptors_[0], descriptors_[1]);
  EXPECT_EQ(first.process.threads, last.process.threads)
      << Change(threads_[0], threads_[1]);
  if (!kTimingsJudged) {
    std::printf("soak: under a sanitizer the memory, the cycle's cost and the window's answer "
                "are reported, not judged\n");
  } else {
    EXPECT_LE(growth, 0.05) << "memory beyond the chart's points";
    EXPECT_LE(worstDelayMs_, kMostTimerDelayMs) << "the window answers";
    if (schedule_.Readings() >= kCostJudgedFrom) {
      EXPECT_LE(costRatio, 1.2) << "the cycle's own cost";
    } else {
      std::printf("soak: the cycle's cost is judged from %" PRId64
                  " readings on; a tenth of this run is too short for a steady figure\n",
                  kCostJudgedFrom);
    }
  }
  // Each full disk told once, and nothing else gone wrong.
  EXPECT_EQ(ErrorsShown(), diskFulls_) << dialogs_.Texts("error").join('|').toStdString();
  if (!diskSkipped_.empty()) std::printf("soak: skipped the full disk: %s\n", diskSkipped_.c_str());
  KeepFilesOnFailure();
}

// SOAK_KEEP names a folder where a failed soak leaves the files it compared.
void SoakRun::KeepFilesOnFailure() {
  const char* keep = std::getenv("SOAK_KEEP");
  if (keep == nullptr || *keep == '\0' || !testing::Test::HasFailure()) return;
  fs::create_directories(keep);
  for (const std::string& file : {workDir_ + "/qez1.txt", workDir_ + "/qez1.events.txt",
                                  dir_.File("replies.txt"), dir_.File("broker.txt")}) {
    std::error_code ignored;
    fs::copy_file(file, fs::path(keep) / fs::path(file).filename(),
                  fs::copy_options::overwrite_existing, ignored);
  }
  std::printf("soak: the files compared are in %s\n", keep);
}

void SoakRun::Run() {
  Prepare();
  if (testing::Test::HasFatalFailure()) return;
  StartWindow();
  if (testing::Test::HasFatalFailure()) return;
  // The bookkeeping opens the files it reads once they are all there, before the first
  // tenth counts the descriptors.
  ASSERT_TRUE(WaitUntil(
      [&] { return form_->Chart().PointCount() > 0 && fs::exists("qez1.events.txt"); }, 30000))
      << "no first reading, or no alarm for it";
  ledger_->Presented(form_->Chart().PointCount());
  ledger_->Advance(false);
  work_.emplace([this] { ledger_->Advance(false); }, 100);

  QTimer probe;
  probe.setInterval(kProbeMs);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const int64_t late = sinceProbe_.restart() - kProbeMs;
    if (late > kMostTimerDelayMs && lateTold_++ < 20) {
      std::printf("soak: the window's timer came %" PRId64 " ms late at reading %d\n", late,
                  form_->Chart().PointCount());
    }
    worstDelayMs_ = std::max(worstDelayMs_, late);
    tenthDelayMs_ = std::max(tenthDelayMs_, late);
  });
  QTimer step;
  step.setInterval(10);
  QObject::connect(&step, &QTimer::timeout, [&] { Step(); });
  sinceStart_.start();
  sinceProbe_.start();
  tenths_[0].process = MeasureProcess();
  probe.start();
  step.start();
  loop_.exec();
  probe.stop();
  step.stop();
  Finish();
  if (testing::Test::HasFatalFailure()) return;
  Report();
}

TEST(Soak, MonthOfUnattendedLogging) {
  const int64_t readings = SoakReadings();
  std::printf("soak: %" PRId64 " readings\n", readings);
  SoakRun run(readings);
  run.Run();
}

}  // namespace

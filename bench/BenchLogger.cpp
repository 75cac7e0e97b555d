// The logger's benchmarks: each cost a user feels, measured on the real code under the
// offscreen platform and printed with its target. Exits 1 when a target is missed by more
// than the run-to-run noise. Run it with `make bench`.
#include <fcntl.h>
#include <qcustomplot.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "bench/BenchWindow.h"
#include "bench/CompareFigures.h"
#include "bench/Figures.h"
#include "bench/LogGenerator.h"
#include "bench/PublishFigures.h"
#include "bench/SealFigures.h"
#include "chart/ChartExport.h"
#include "chart/ChartNavigation.h"
#include "chart/CsvExportJob.h"
#include "chart/CsvText.h"
#include "chart/TemperatureChart.h"
#include "core/AcquisitionWorker.h"
#include "core/Clock.h"
#include "core/CurrentLog.h"
#include "core/CycleMailbox.h"
#include "core/IntervalFields.h"
#include "core/LoggerState.h"
#include "core/SerialLink.h"
#include "files/LogReplay.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MeterSim.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/ChartMenu.h"
#include "ui/RS_23.h"

namespace {

using Steady = std::chrono::steady_clock;
constexpr int kReplayRecords = 999999;
// 231 days of readings every two seconds: a 250 MB log.
constexpr int kLongRecords = 10000000;
constexpr double kScanWaitsMs = 1085;

std::vector<Figure> g_figures;

void Keep(const Figure& f) {
  PrintFigure(f);
  g_figures.push_back(f);
}

int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

// Reads the bytes of a file and counts its lines: what no reader of the log can beat.
double ReadFloorMs(const std::string& path) {
  const auto start = Steady::now();
  const int fd = open(path.c_str(), O_RDONLY);
  std::vector<char> buffer(1 << 20);
  long lines = 0;
  for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;) {
    const char* end = buffer.data() + n;
    for (const char* p = buffer.data();
         (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p) {
      ++lines;
    }
  }
  close(fd);
  if (lines < kReplayRecords) std::exit(2);
  return MillisecondsSince(start);
}

// The time and the rise of peak memory of a replay of `records` records in a fresh process.
// `floor`, when given, gets the read floor of the same file measured right before each run.
void ChildReplays(const std::string& log, int records, const std::string& work, int runs,
                  Figure& total, Figure& memory, Figure* floor = nullptr) {
  for (int run = 0; run < runs; ++run) {
    const double floorMs = ReadFloorMs(log);
    if (floor != nullptr) floor->samples.push_back(floorMs);
    const std::string out = RunChild(
        {QStringLiteral("--child-replay"), QString::fromStdString(log), QString::number(records)},
        FreshDirectory(work, "replay"));
    long kb = 0;
    double ms = 0;
    if (std::sscanf(out.c_str(), "%ld %lf", &kb, &ms) != 2) std::exit(2);
    memory.samples.push_back(kb / 1024.0);
    total.samples.push_back(ms);
  }
}

void ReplayFigures(const std::string& log, const std::string& work) {
  // The user's case: the first log opened in a fresh window, so nothing is warm but the file.
  Figure total{"replay of 999,999 records: name to chart drawn", "ms", {}, 250};
  Figure memory{"  peak memory of the replay above the empty window", "MB", {}, 100};
  ChildReplays(log, kReplayRecords, work, 5, total, memory);
  Keep(total);

  Figure again{"  the same log opened again in the same window", "ms", {}, 0};
  Figure parse{"  reading and parsing the records", "ms", {}, 0};
  Figure floor{"  reading the bytes and counting the lines (floor)", "ms", {}, 0};
  Figure ratio{"  parsing / floor", "x", {}, 5};
  FakeClock clock;
  Window w(clock);
  // The first rounds fault in fresh memory for the points until the allocator keeps the
  // freed blocks for reuse (three rounds here); the cold case is the figure above.
  for (int run = -3; run < 7; ++run) {
    const double floorMs = ReadFloorMs(log);
    auto start = Steady::now();
    const ReplayResult result = ReadLogForReplay(log);
    const double parseMs = MillisecondsSince(start);
    if (result.xs.size() != static_cast<std::size_t>(kReplayRecords)) std::exit(2);

    w.dialogs.fileAnswers.push_back(QString::fromStdString(log));
    start = Steady::now();
    w.form->Otwrz1->trigger();
    w.form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
    const double againMs = MillisecondsSince(start);
    if (w.form->Chart().PointCount() != kReplayRecords) std::exit(2);
    if (run < 0) continue;
    floor.samples.push_back(floorMs);
    parse.samples.push_back(parseMs);
    ratio.samples.push_back(parseMs / floorMs);
    again.samples.push_back(againMs);
  }
  PrintFigure(again);
  PrintFigure(parse);
  PrintFigure(floor);
  Keep(ratio);
  Keep(memory);
}

// Replays the log in a fresh window and prints the rise of the process's peak resident
// memory in kB, and the time from the file's name to the chart drawn in ms.
int ChildReplay(const std::string& log, int records) {
  FakeClock clock;
  Window w(clock);
  w.form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
  const long before = PeakRssKb();
  w.dialogs.fileAnswers.push_back(QString::fromStdString(log));
  const auto start = Steady::now();
  w.form->Otwrz1->trigger();
  w.form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
  const double ms = MillisecondsSince(start);
  if (w.form->Chart().PointCount() != records) return 2;
  QApplication::processEvents();
  std::printf("%ld %.3f\n", PeakRssKb() - before, ms);
  return 0;
}

// Ten million records, 231 days: the log written here, then opened in fresh processes.
void LongReplayFigures(const std::string& work) {
  const std::string log = work + "/months.txt";
  const auto start = Steady::now();
  WriteBenchmarkLog(log, kLongRecords);
  std::printf("%-58s %10.0f ms\n", "  (writing the 10,000,000-record log)",
              MillisecondsSince(start));
  Figure total{"replay of 10,000,000 records: name to chart drawn", "ms", {}, 1000};
  Figure memory{"  peak memory of the replay above the empty window", "MB", {}, 200};
  Figure floor{"  reading the bytes and counting the lines (floor)", "ms", {}, 0};
  Figure ratio{"  replay / floor", "x", {}, 6};
  ChildReplays(log, kLongRecords, work, 5, total, memory, &floor);
  for (std::size_t i = 0; i < total.samples.size(); ++i) {
    ratio.samples.push_back(total.samples[i] / floor.samples[i]);
  }
  Keep(total);
  PrintFigure(floor);
  Keep(ratio);
  Keep(memory);
  std::filesystem::remove(log);
}

// The clock comes before the window that uses it.
struct WithClock {
  FakeClock clock;
};

// A window whose chart holds `points` readings two seconds apart, all in view.
struct ChartWindow : WithClock, Window {
  ChartWindow(int points, double (*reading)(int)) : Window(clock) {
    TForm1& form = *this->form;
    form.CheckBox1->setChecked(true);
    std::vector<double> xs(points), ys(points);
    for (int i = 0; i < points; ++i) {
      xs[i] = kDayOne + i * kStep;
      ys[i] = reading(i);
    }
    form.Chart().AddPoints(xs, ys);
    form.Chart().SetBottomAutomatic(false);
    form.Chart1->xAxis->setRange(KeyFromDateTime(xs.front()), KeyFromDateTime(xs.back()));
    form.Chart1->replot(QCustomPlot::rpImmediateRefresh);
    QApplication::processEvents();
  }
  static constexpr DateTime kDayOne = 46367.0;
  static constexpr double kStep = 2.0 / 86400;
};

// Steps of the time axis as the mouse makes them, each to the chart repainted: the wheel
// zooming in six notches (ChartNavigation::kZoomStep each) about a point two fifths along the view
// and out again, which crosses the widths where a reduced line would change its slices, then pans
// of a tenth of the view to the right and back. Five rounds. `slowest` gets the slowest step of
// each round, `steps` every step.
void NavigationFigure(ChartWindow& w, double lower, double upper, Figure& slowest, Figure& steps) {
  QCustomPlot& plot = *w.form->Chart1;
  plot.xAxis->setRange(lower, upper);
  plot.replot(QCustomPlot::rpImmediateRefresh);
  const auto timed = [&](auto&& step) {
    const auto t0 = Steady::now();
    step();
    plot.replot(QCustomPlot::rpImmediateRefresh);
    steps.samples.push_back(MillisecondsSince(t0));
    slowest.samples.back() = std::max(slowest.samples.back(), steps.samples.back());
  };
  for (int round = 0; round < 5; ++round) {
    slowest.samples.push_back(0.0);
    for (const double factor : {ChartNavigation::kZoomStep, 1 / ChartNavigation::kZoomStep}) {
      for (int notch = 0; notch < 6; ++notch) {
        timed([&] {
          const QCPRange view = plot.xAxis->range();
          plot.xAxis->scaleRange(factor, view.lower + view.size() * 0.4);
        });
      }
    }
    for (const double tenth : {0.1, -0.1}) {
      for (int pan = 0; pan < 5; ++pan) {
        timed([&] { plot.xAxis->moveRange(plot.xAxis->range().size() * tenth); });
      }
    }
  }
}

void NavigationFigures() {
  for (const int points : {1000000, kLongRecords}) {
    ChartWindow w(points, LabDay);
    const std::string count = points == kLongRecords ? "10,000,000" : "1,000,000";
    const double first = KeyFromDateTime(ChartWindow::kDayOne);
    const double last = first + (points - 1) * 2.0;
    const double middle = (first + last) / 2;
    for (const bool hour : {false, true}) {
      Figure slowest{hour ? "  the same, one hour of them in view"
                          : "slowest zoom or pan step, " + count + " points in view",
                     "ms",
                     {},
                     16};
      Figure steps{"    the median step", "ms", {}, 0};
      NavigationFigure(w, hour ? middle : first, hour ? middle + 3600 : last, slowest, steps);
      Keep(slowest);
      PrintFigure(steps);
    }
    if (points != kLongRecords) continue;

    // The read-out's look-up of the point nearest the cursor, anywhere along the log.
    Figure nearest{"nearest point to a time, 10,000,000 points", "us", {}, 1000};
    std::mt19937 random(3);
    std::uniform_real_distribution<double> along(ChartWindow::kDayOne - 1,
                                                 ChartWindow::kDayOne + 232);
    for (int i = 0; i < 200; ++i) {
      const DateTime at = along(random);
      const auto t0 = Steady::now();
      const std::optional<ChartPoint> found = w.form->Chart().NearestPoint(at);
      nearest.samples.push_back(MillisecondsSince(t0) * 1000);
      if (!found) std::exit(2);
    }
    Keep(nearest);
  }
}

void PresentFigures() {
  Figure small = PresentFigure(100, LabDay);
  small.name = "one sample presented, 100 points in the series";
  Figure large = PresentFigure(1000000, LabDay);
  large.name = "one sample presented, 1,000,000 points in the series";
  large.target = 20;
  Figure ratio{"  1,000,000 points / 100 points", "x", {}, 2};
  for (double sample : large.samples) ratio.samples.push_back(sample / small.Median());
  PrintFigure(small);
  Keep(large);
  Keep(ratio);
  Figure longest = PresentFigure(kLongRecords, LabDay);
  longest.name = "one sample presented, 10,000,000 points in the series";
  Figure longRatio{"  10,000,000 points / 100 points", "x", {}, 2};
  for (double sample : longest.samples) longRatio.samples.push_back(sample / small.Median());
  PrintFigure(longest);
  Keep(longRatio);

  // Reported: the cost then is the painting of a chart inked from top to bottom, which the
  // plot's size bounds, not the number of points.
  Figure stressSmall = PresentFigure(100, HourlySwing);
  Figure stressLarge = PresentFigure(1000000, HourlySwing);
  stressLarge.name = "  six-degree hourly swing, 1,000,000 points";
  Figure stressRatio{"  the same / 100 points", "x", {}, 0};
  for (double sample : stressLarge.samples) {
    stressRatio.samples.push_back(sample / stressSmall.Median());
  }
  PrintFigure(stressLarge);
  PrintFigure(stressRatio);
}

// A CSV export of a million points in view through the chart's menu, as a user makes it: the
// name answered to the file in place, synced. Meanwhile a timer on the window's thread measures
// the longest the window went without handling its events. The copy of the points in view and
// the text are timed alone too.
void ExportFigures(const std::string& work) {
  constexpr int kPoints = 1000000;
  ChartWindow w(kPoints, LabDay);
  QAction* item = w.form->ChartCommands().Item(QStringLiteral("Export points in view as CSV…"));
  const std::string path = work + "/view.csv";
  Figure total{"CSV export of 1,000,000 points in view: name to file in place", "ms", {}, 1000};
  Figure pause{"  longest the window's events waited meanwhile", "ms", {}, 100};
  Figure text{"  making the text alone", "ms", {}, 0};
  QTimer tick;
  tick.setInterval(0);
  Steady::time_point last;
  double longest = 0;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longest = std::max(longest, MillisecondsSince(last));
    last = Steady::now();
  });
  for (int run = 0; run < 5; ++run) {
    w.dialogs.fileAnswers.push_back(QString::fromStdString(path));
    longest = 0;
    const auto start = Steady::now();
    last = start;
    tick.start();
    item->trigger();
    tick.stop();
    total.samples.push_back(MillisecondsSince(start));
    pause.samples.push_back(std::max(longest, MillisecondsSince(last)));
    if (!w.dialogs.shown.empty() || std::filesystem::file_size(path) < 30u * kPoints) std::exit(2);
    std::filesystem::remove(path);
  }

  Figure snapshot{"  the points in view copied on the window's thread", "ms", {}, 0};
  for (int run = 0; run < 5; ++run) {
    const auto start = Steady::now();
    const CsvPoints copy = CsvPointsInView(w.form->Chart());
    snapshot.samples.push_back(MillisecondsSince(start));
    if (copy.Size() != static_cast<std::size_t>(kPoints)) std::exit(2);
  }
  CsvPoints points;
  for (int i = 0; i < kPoints; ++i) {
    points.xs.push_back(ChartWindow::kDayOne + i * ChartWindow::kStep);
    points.ys.push_back(LabDay(i));
  }
  // As the export's thread makes it: a slice at a time into one buffer.
  for (int run = 0; run < 5; ++run) {
    CsvLineMaker maker;
    std::string slice;
    slice.reserve(CsvExportJob::kSlice * 40);
    std::size_t bytes = 0;
    const auto start = Steady::now();
    for (std::size_t from = 0; from < points.Size(); from += CsvExportJob::kSlice) {
      slice.clear();
      maker.Append(points, from, std::min(points.Size(), from + CsvExportJob::kSlice), slice);
      bytes += slice.size();
    }
    text.samples.push_back(MillisecondsSince(start));
    if (bytes < 30u * kPoints) std::exit(2);
  }
  Keep(total);
  Keep(pause);
  PrintFigure(snapshot);
  PrintFigure(text);
}

// Process start to the window shown, the first paint done.
int ChildStartup(int64_t spawnedNs) {
  SystemClock clock;
  ScriptedDialogs dialogs;
  auto form = StartLogger(dialogs, clock);
  form->repaint();
  QApplication::processEvents();
  std::printf("%.3f\n", (MonotonicNs() - spawnedNs) / 1e6);
  return 0;
}

// Start-up medians of nine runs in `dir`, which `prepare` readies before each.
Figure StartupRuns(const std::string& name, double target, const std::string& dir,
                   const std::function<void()>& prepare) {
  Figure f{name, "ms", {}, target};
  for (int run = 0; run < 9; ++run) {
    prepare();
    const std::string out = RunChild(
        {QStringLiteral("--child-startup"), QString::number(static_cast<qlonglong>(MonotonicNs()))},
        dir);
    f.samples.push_back(std::atof(out.c_str()));
  }
  return f;
}

void StartupFigure(const std::string& work) {
  const std::string empty = work + "/startup";
  const Figure f = StartupRuns("start-up: process start to window shown", 300, empty, [&] {
    FreshDirectory(work, "startup");
    std::ofstream(empty + "/config.kav").close();
  });
  Keep(f);

  // A month and more of a previous run left in the default log: it is kept under its own name
  // before the log is emptied, which must not read it through.
  const std::string dir = FreshDirectory(work, "previous");
  std::ofstream(dir + "/config.kav").close();
  const std::string log = dir + "/qez1.txt";
  WriteBenchmarkLog(log, kLongRecords);
  const Figure previous =
      StartupRuns("  the same with a 10,000,000-record previous run", 0, dir, [&] {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
          const std::string name = entry.path().filename().string();
          if (name.rfind("qez1-", 0) == 0) std::filesystem::rename(entry.path(), log);
        }
        if (std::filesystem::file_size(log) < 200000000u) std::exit(2);
      });
  PrintFigure(previous);
  Figure ratio{"  previous run / empty folder", "x", {}, 2};
  for (const double sample : previous.samples) ratio.samples.push_back(sample / f.Median());
  Keep(ratio);
  std::filesystem::remove_all(dir);
}

// Connect pressed to the model named, with `silent` silent ports before the meter.
double IdentifyMs(int silent, const std::string& work) {
  std::vector<std::unique_ptr<templogger::test::MeterSim>> sims;
  std::string ports;
  for (int i = 0; i <= silent; ++i) {
    std::vector<std::string> args = {"--temp", "21.0"};
    if (i < silent) args.push_back("--silent");
    sims.push_back(std::make_unique<templogger::test::MeterSim>(
        METERSIM_PATH, args, work + "/meter" + std::to_string(i)));
    ports += (ports.empty() ? "" : ":") + sims.back()->linkPath();
  }
  setenv("TEMPLOGGER_PORTS", ports.c_str(), 1);
  SystemClock clock;
  Window w(clock);
  double shownMs = -1;
  const auto start = Steady::now();
  w.dialogs.onMessage = [&](const QString& title, const QString&) {
    if (title.startsWith(QStringLiteral("Identifing"))) shownMs = MillisecondsSince(start);
  };
  w.form->OpenComm->click();
  return shownMs;
}

void IdentifyFigures(const std::string& work) {
  Figure first{"identification, meter on the first port", "ms", {}, 1150};
  Figure growth{"  cost per silent port before it, beyond its 1085 ms of waits", "ms", {}, 15};
  for (int run = 0; run < 5; ++run) first.samples.push_back(IdentifyMs(0, work));
  for (int run = 0; run < 3; ++run) {
    growth.samples.push_back((IdentifyMs(2, work) - first.Median()) / 2 - kScanWaitsMs);
  }
  Keep(first);
  Keep(growth);
}

// A clock whose waits take a fiftieth of their time (long enough for the simulator to
// answer) and that records when each wait begins and ends, so the worker's own time per
// cycle is the time outside its waits.
class TimedClock : public Clock {
 public:
  DateTime Now() override { return SystemNow(); }
  void Sleep(int milliseconds) override { std::this_thread::sleep_for(Short(milliseconds)); }
  void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, int milliseconds,
                 const std::function<bool()>& wake) override {
    const auto begin = Steady::now();
    if (lastEnd_ != Steady::time_point{})
      busy_.push_back(std::chrono::duration<double, std::milli>(begin - lastEnd_).count());
    cv.wait_for(lock, Short(milliseconds), wake);
    lastEnd_ = Steady::now();
  }
  // Busy stretches between waits: two per cycle.
  std::vector<double> Busy() {
    std::lock_guard<std::mutex> guard(mutex_);
    return busy_;
  }

 private:
  static std::chrono::microseconds Short(int ms) { return std::chrono::microseconds(ms * 20); }
  std::mutex mutex_;
  Steady::time_point lastEnd_{};
  std::vector<double> busy_;
};

void CycleFigure(const std::string& work) {
  const std::string dir = FreshDirectory(work, "cycle");
  std::filesystem::current_path(dir);
  templogger::test::MeterSim sim(METERSIM_PATH, {"--temp", "21.0"}, dir + "/meter");
  ResetLoggerState();
  LoggerState.WorkerEnabled = true;
  CreateDefaultLog();
  LoggerState.PortHandle = OpenMeterPort({sim.linkPath()}, 1);
  TimedClock clock;
  IntervalFields interval;
  CycleMailbox mailbox;
  {
    AcquisitionWorker worker(clock, interval, mailbox);
    worker.Start();
    while (LoggerState.SampleCount < 41) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    worker.Stop();
  }
  CloseMeterPort(LoggerState.PortHandle);
  const std::vector<double> busy = clock.Busy();
  Figure f{"a cycle's own cost: exchange, decode, log open-append-fsync-close", "ms", {}, 5};
  // Pairs of stretches make one cycle; the first cycle warms up.
  for (std::size_t i = 2; i + 1 < busy.size(); i += 2) f.samples.push_back(busy[i] + busy[i + 1]);
  Keep(f);
  std::filesystem::current_path(work);
}

void GnuplotFigure(const std::string& log, const std::string& work, double replayMs) {
  if (QStandardPaths::findExecutable(QStringLiteral("gnuplot")).isEmpty()) {
    std::printf("gnuplot not found: no comparison\n");
    return;
  }
  const std::string script = work + "/plot.gp";
  std::ofstream(script) << "set terminal png size 625,361\n"
                           "set output '"
                        << work
                        << "/gnuplot.png'\n"
                           "set datafile separator '\\t'\n"
                           "set xdata time\nset timefmt '%H:%M:%S'\nset format x '%H:%M'\n"
                           "plot '"
                        << log << "' every ::2 using 2:3 with lines lw 2 lc rgb 'red' notitle\n";
  Figure f{"gnuplot drawing the same points to a PNG", "ms", {}, 0};
  for (int run = 0; run < 3; ++run) {
    const auto start = Steady::now();
    QProcess::execute(QStringLiteral("gnuplot"), {QString::fromStdString(script)});
    f.samples.push_back(MillisecondsSince(start));
  }
  PrintFigure(f);
  std::printf("%-58s %10.2f x\n", "  the logger's replay / gnuplot", replayMs / f.Median());
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  std::setlocale(LC_ALL, "C");
  if (argc == 4 && std::strcmp(argv[1], "--child-replay") == 0) {
    return ChildReplay(argv[2], std::atoi(argv[3]));
  }
  if (argc == 4 && std::strcmp(argv[1], "--child-compare") == 0) {
    return ChildCompare(argv[2], std::atoi(argv[3]));
  }
  if (argc == 3 && std::strcmp(argv[1], "--child-startup") == 0) {
    return ChildStartup(std::atoll(argv[2]));
  }

  const std::string work =
      (std::filesystem::temp_directory_path() / ("templogger-bench-" + std::to_string(getpid())))
          .string();
  std::filesystem::create_directories(work);
  std::filesystem::current_path(work);
  // `bench_logger present cycle` runs only those groups; with no names, all of them.
  std::vector<std::string> only(argv + 1, argv + argc);
  const auto wanted = [&](const char* group) {
    return only.empty() || std::find(only.begin(), only.end(), group) != only.end();
  };
  if (wanted("replay")) {
    const std::string log = work + "/week.txt";
    WriteBenchmarkLog(log, kReplayRecords);
    ReplayFigures(log, work);
    GnuplotFigure(log, work, g_figures.front().Median());
  }
  if (wanted("longreplay")) LongReplayFigures(work);
  if (wanted("navigate")) NavigationFigures();
  if (wanted("present")) PresentFigures();
  if (wanted("startup")) StartupFigure(work);
  if (wanted("identify")) IdentifyFigures(work);
  if (wanted("cycle")) CycleFigure(work);
  if (wanted("export")) ExportFigures(work);
  if (wanted("compare")) {
    for (const Figure& figure : CompareFigures(work)) Keep(figure);
  }
  if (wanted("verify")) {
    for (const Figure& figure : SealFigures()) Keep(figure);
  }
  if (wanted("publish")) {
    for (const Figure& figure : PublishFigures(work)) Keep(figure);
  }

  std::filesystem::current_path("/");
  std::filesystem::remove_all(work);
  int missed = 0;
  for (const Figure& f : g_figures) missed += f.Missed();
  std::printf("\n%s\n", missed == 0 ? "All targets met." : "Some targets were missed.");
  return missed == 0 ? 0 : 1;
}

// Figures of comparing logs.
#include "bench/CompareFigures.h"

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "bench/BenchWindow.h"
#include "bench/LogGenerator.h"
#include "chart/ComparedLine.h"
#include "chart/TemperatureChart.h"
#include "tests/support/FakeClock.h"
#include "ui/ChartMenu.h"

namespace {

using Steady = std::chrono::steady_clock;
// 231 days of readings every two seconds: a 250 MB log.
constexpr int kRecords = 10000000;
const QString kCompare = QStringLiteral("Compare with a log…");

void Compare(Window& w, const std::string& log) {
  w.dialogs.fileAnswers.push_back(QString::fromStdString(log));
  w.form->ChartCommands().Item(kCompare)->trigger();
}

// The peak memory rise in MB and the time in ms of one child's run with `mode`.
void Child(const char* mode, const std::string& log, const std::string& work, Figure& time,
           Figure& memory) {
  const std::string out =
      RunChild({QString::fromLatin1(mode), QString::fromStdString(log), QString::number(kRecords)},
               FreshDirectory(work, "compare"));
  long kb = 0;
  double ms = 0;
  if (std::sscanf(out.c_str(), "%ld %lf", &kb, &ms) != 2) std::exit(2);
  time.samples.push_back(ms);
  memory.samples.push_back(kb / 1024.0);
}

}  // namespace

int ChildCompare(const std::string& log, int records) {
  FakeClock clock;
  Window w(clock);
  w.form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
  const long before = PeakRssKb();
  const auto start = Steady::now();
  Compare(w, log);
  w.form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
  const double ms = MillisecondsSince(start);
  const ComparedLine* compared = w.form->Chart().Comparison();
  if (compared == nullptr || compared->Points().Size() != records) return 2;
  QApplication::processEvents();
  std::printf("%ld %.3f\n", PeakRssKb() - before, ms);
  return 0;
}

std::vector<Figure> CompareFigures(const std::string& work) {
  const std::string log = work + "/compared.txt";
  WriteBenchmarkLog(log, kRecords);
  Figure compare{"comparison with 10,000,000 records: name to chart drawn", "ms", {}, 1000};
  Figure compareMemory{"  peak memory of the comparison above the empty window", "MB", {}, 200};
  Figure replay{"  replay of the same log, in the same turns", "ms", {}, 0};
  Figure replayMemory{"  its peak memory", "MB", {}, 0};
  // In turns, so that the file's pages are as warm for the one as for the other.
  for (int run = 0; run < 5; ++run) {
    Child("--child-compare", log, work, compare, compareMemory);
    Child("--child-replay", log, work, replay, replayMemory);
  }
  Figure ratio{"  comparison / replay", "x", {}, 1.25};
  for (std::size_t i = 0; i < compare.samples.size(); ++i) {
    ratio.samples.push_back(compare.samples[i] / replay.samples[i]);
  }

  // The live cycle while the whole log is compared: a million points of the chart's own, the
  // log laid over them by clock time, most of its 231 days in the growing view.
  Figure live = PresentFigure(1000000, LabDay, [&log](TForm1& form) {
    ScriptedDialogs& dialogs = static_cast<ScriptedDialogs&>(form.Dialogs());
    dialogs.fileAnswers.push_back(QString::fromStdString(log));
    form.ChartCommands().Item(kCompare)->trigger();
    if (form.Chart().Comparison() == nullptr) std::exit(2);
  });
  live.name = "one sample presented, 1,000,000 points, 10,000,000 compared";
  live.target = 20;
  std::filesystem::remove(log);
  return {compare, replay, ratio, compareMemory, replayMemory, live};
}

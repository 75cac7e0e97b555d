// What the benchmarks share.
#include "bench/BenchWindow.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "app/Startup.h"
#include "core/CycleMailbox.h"
#include "core/LoggerState.h"
#include "tests/support/FakeClock.h"
#include "ui/SamplePresenter.h"

long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The six characters of "VmHWM:" are skipped and atol stops at the unit, so "VmHWM:   51200
    // kB" gives 51200.
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

std::string RunChild(const QStringList& args, const std::string& directory) {
  QProcess child;
  child.setWorkingDirectory(QString::fromStdString(directory));
  child.start(QCoreApplication::applicationFilePath(), args);
  // Waits at most two minutes; a child still running then yields only what it has printed so far.
  child.waitForFinished(120000);
  return child.readAllStandardOutput().toStdString();
}

std::string FreshDirectory(const std::string& parent, const std::string& name) {
  const std::string path = parent + "/" + name;
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

Window::Window(Clock& clock) {
  // LoggerState outlives a window, so it is reset before the form is built, or one benchmark's
  // state would reach the next.
  ResetLoggerState();
  form = StartLogger(dialogs, clock);
  QApplication::processEvents();
}

double LabDay(int i) {
  // Seeded once per process: a fresh process repeats the same noise, but a second call with the
  // same `i` draws a new one.
  static std::mt19937 noise(7);
  std::normal_distribution<double> tenth(0.0, 0.1);
  // 43200 readings of two seconds make one day's period.
  return 21.5 + 1.5 * std::sin(i * 2.0 * M_PI / 43200) + tenth(noise);
}

double HourlySwing(int i) { return 21.5 + 3.0 * std::sin(i / 300.0); }

Figure PresentFigure(int points, double (*reading)(int),
                     const std::function<void(TForm1&)>& prepare) {
  using Steady = std::chrono::steady_clock;
  FakeClock clock;
  Window w(clock);
  TForm1& form = *w.form;
  form.CheckBox1->setChecked(true);
  form.CheckBox3->setChecked(true);
  const DateTime start = 46367.0;
  const double step = 2.0 / 86400;
  std::vector<double> xs(points), ys(points);
  for (int i = 0; i < points; ++i) {
    xs[i] = start + i * step;
    ys[i] = reading(i);
  }
  form.Chart().SetBottomAutomatic(false);
  form.Chart().AddPoints(xs, ys);
  // Needs at least one point.
  DateTime now = xs.back();
  // Leaves room ahead: 100 points span 99 steps, so the axis runs 148.5 steps past the last one
  // and the 40 new samples fit.
  form.Chart().SetBottomMaximum(now + (now - start) * 1.5);
  form.Chart().SetBottomMinimum(start);
  if (prepare) prepare(form);
  form.Chart1->replot(QCustomPlot::rpImmediateRefresh);
  QApplication::processEvents();

  Figure f{"", "ms", {}, 0};
  for (int i = 0; i < 40; ++i) {
    now += step;
    const double value = reading(points + i);
    char text[16];
    // A sign, then six zero-padded characters: 21.5 becomes "+0021.5".
    std::snprintf(text, sizeof text, "%c%06.1f", value < 0 ? '-' : '+', std::fabs(value));
    const auto t0 = Steady::now();
    form.Presenter().UpdateTimeWindow(now, start);
    form.HandOut(form.SampleOf(CycleEvent::Sample(now, text, value, points + i)));
    // Painted at once, so the drawing falls inside the timed stretch.
    form.Chart1->replot(QCustomPlot::rpImmediateRefresh);
    form.Edit3->repaint();
    f.samples.push_back(MillisecondsSince(t0));
  }
  return f;
}

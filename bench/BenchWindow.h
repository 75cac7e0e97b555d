// What the benchmarks share: the window as the program starts it, this program run again as a
// child of its own for a cold figure, the readings a benchmark's chart is filled with, and one
// sample's presentation timed.
#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "base/DateTime.h"
#include "bench/Figures.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/RS_23.h"

class Clock;

// The peak resident memory of this process so far, in kB.
long PeakRssKb();

// This program run again with arguments, in a directory of its own; what it printed.
std::string RunChild(const QStringList& args, const std::string& directory);

// `parent`/`name`, made anew and empty.
std::string FreshDirectory(const std::string& parent, const std::string& name);

// The window as the program starts it, its dialogs scripted.
struct Window {
  ScriptedDialogs dialogs;
  std::unique_ptr<TForm1> form;
  explicit Window(Clock& clock);
};

// Readings every two seconds: a laboratory's day (a swing of three degrees between night
// and day, and the meter's tenth-of-a-degree noise), or a stress case that swings six degrees
// every hour, which paints the whole height of a long chart.
double LabDay(int i);
double HourlySwing(int i);

// One sample's presentation with `points` already in the series, growing window (all points
// in view): time axis, display, point, alarm and the chart repainted, 40 times. `prepare`, when
// given, is done to the window before, once its points are there.
Figure PresentFigure(int points, double (*reading)(int),
                     const std::function<void(TForm1&)>& prepare = {});

// How each sample is shown: the time axis moved so the newest samples stay in view, the
// reading in the large display, the point on the chart, and the alarm in the display's
// colours and the "ALARM" label. Settings are read from the window's fields at each sample.
#pragma once

#include <string>

#include "core/DateTime.h"

class TForm1;
class TemperatureChart;

class TSamplePresenter {
 public:
  TSamplePresenter(TForm1& form, TemperatureChart& chart);

  // Floating window of Edit10 minutes when CheckBox2 is ticked, else a window growing from the
  // start of measuring. A window length that is not a whole number above zero throws
  // ConversionError and leaves the axis as it was.
  void UpdateTimeWindow(DateTime now);

  // Shows the reading, plots the value at `now` when drawing is on, and evaluates the alarm.
  void PresentSample(const std::string& reading, double value, DateTime now);

  // Red at or above the high threshold, blue at or below the low one, silver otherwise.
  void EvaluateAlarm(double value);

 private:
  TForm1& form_;
  TemperatureChart& chart_;
};

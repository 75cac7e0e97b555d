// How each sample is shown: the time axis moved so the newest samples stay in view, the
// reading in the large display, the point on the chart, and the alarm in the display's
// colours and the "ALARM" label. The alarm's level comes with the sample, decided before it is
// handed out; the drawing and window settings are read from their fields at each sample.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "base/DateTime.h"
#include "core/AlarmLevel.h"
#include "core/PresentedSample.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TemperatureChart;

// The fields a sample is shown in and the settings read for it, under their design names.
struct SampleFields {
  QLineEdit* Edit3 = nullptr;      // the display
  QLabel* Label6 = nullptr;        // "ALARM"
  QCheckBox* CheckBox1 = nullptr;  // draw the graph
  QCheckBox* CheckBox2 = nullptr;  // floating window
  QLineEdit* Edit10 = nullptr;     // the floating window's length in minutes
};

// What the window knows of the measurement that a sample is shown against.
struct MeasurementTimes {
  DateTime start = 0.0;  // the start of measuring
  int32_t pauseMs = 0;   // the interval between readings now
};

class TSamplePresenter {
 public:
  TSamplePresenter(const SampleFields& fields, TemperatureChart& chart);

  // Floating window of Edit10 minutes when CheckBox2 is ticked, else a window growing from the
  // start of measuring at `start`. A window length that is not a whole number above zero throws
  // ConversionError and leaves the axis as it was. A clock set back (summer time ending, a
  // corrected clock) never leaves the newest sample outside the window.
  void UpdateTimeWindow(DateTime now, DateTime start);

  // Shows the reading as it came, plots the value at its time when drawing is on, and shows
  // its alarm. A reading that holds no temperature (see IsTemperature) is plotted as a gap in
  // the line; it comes with no alarm level and leaves the display's as the last temperature
  // set it. The pause of `times` sets how long a silence breaks the line.
  void PresentSample(const PresentedSample& sample, const MeasurementTimes& times);

  // Red when high, blue when low, silver otherwise; no level changes nothing but shows the
  // colours live again.
  void ShowAlarm(std::optional<AlarmLevel> level);

  // The alarm's level as the display shows it now.
  AlarmLevel Level() const { return level_; }

  // The display's colours as they are set now.
  QColor DisplayBackground() const;
  QColor DisplayText() const;

  // The reading shown is old: the meter has not answered since. Its digits are dimmed until
  // the next reading arrives; the display's colours are otherwise those of that reading.
  void ShowReadingStale(bool stale);
  bool ReadingStale() const { return stale_; }

  // Measuring is held: the reading shown is dimmed as a stale one is, in the display's plain
  // colours and without the alarm's word, since no alarm is live while nothing is measured.
  // Resuming shows the last reading's alarm again until the next reading sets its own.
  void ShowHeld(bool held);
  bool Held() const { return held_; }

 private:
  // Sets both of the display's colours, for its state and the palette around it; run again
  // whenever that palette changes.
  void ApplyDisplayColours();

  SampleFields fields_;
  TemperatureChart& chart_;
  AlarmLevel level_ = AlarmLevel::None;
  bool stale_ = false;
  bool held_ = false;
  // The earliest sample time since measuring started, which a clock set back can put before
  // the start of measuring.
  DateTime earliest_ = std::numeric_limits<double>::infinity();
};

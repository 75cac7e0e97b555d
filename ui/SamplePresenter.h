// How each sample is shown: the time axis moved so the newest samples stay in view, the
// reading in the large display, the point on the chart, and the alarm in the display's
// colours and the "ALARM" label. Settings are read from their fields at each sample; the
// rules themselves are TimeWindow's and AlarmLevel's.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <limits>
#include <string>

#include "base/DateTime.h"
#include "ui/AlarmLevel.h"
#include "ui/AlarmThreshold.h"

class AlarmListener;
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
  QCheckBox* CheckBox3 = nullptr;  // alarm on
  QLineEdit* Edit4 = nullptr;      // high threshold
  QLineEdit* Edit5 = nullptr;      // low threshold
};

class TSamplePresenter {
 public:
  // `reportError` shows a message to the user; it tells of threshold fields that hold no whole
  // number.
  TSamplePresenter(const SampleFields& fields, TemperatureChart& chart,
                   std::function<void(const QString&)> reportError);

  // Floating window of Edit10 minutes when CheckBox2 is ticked, else a window growing from the
  // start of measuring. A window length that is not a whole number above zero throws
  // ConversionError and leaves the axis as it was. A clock set back (summer time ending, a
  // corrected clock) never leaves the newest sample outside the window.
  void UpdateTimeWindow(DateTime now);

  // Shows the reading as it came, plots the value at `now` when drawing is on, and evaluates
  // the alarm. A reading that holds no temperature (see IsTemperature) is plotted as a gap in
  // the line and leaves the alarm as the last temperature set it.
  void PresentSample(const std::string& reading, double value, DateTime now);

  // Red at or above the high threshold, blue at or below the low one, silver otherwise; a
  // value that is no temperature changes nothing. A threshold field that does not hold a whole
  // number counts with its last valid value; the bad text is reported once.
  void EvaluateAlarm(double value);

  // The alarm's level as the display shows it now.
  AlarmLevel Level() const { return level_; }

  // Told of the alarm's state at each sample with a temperature; none by default.
  void SetAlarmListener(AlarmListener* listener) { listener_ = listener; }

  // The display's colours as they are set now.
  QColor DisplayBackground() const;
  QColor DisplayText() const;

  // The reading shown is old: the meter has not answered since. Its digits are dimmed until
  // the next reading arrives; the display's colours are otherwise those of that reading.
  void ShowReadingStale(bool stale);
  bool ReadingStale() const { return stale_; }

 private:
  // Sets both of the display's colours, for its state and the palette around it; run again
  // whenever that palette changes.
  void ApplyDisplayColours();
  // Tells the alarm's listener the level just set for `value`.
  void TellListener(double value);

  SampleFields fields_;
  TemperatureChart& chart_;
  AlarmThreshold high_;
  AlarmThreshold low_;
  AlarmLevel level_ = AlarmLevel::None;
  bool stale_ = false;
  AlarmListener* listener_ = nullptr;
  // The time of the sample being presented, for the alarm's listener.
  DateTime sampleTime_ = 0.0;
  // The earliest sample time since measuring started, which a clock set back can put before
  // the start of measuring.
  DateTime earliest_ = std::numeric_limits<double>::infinity();
};

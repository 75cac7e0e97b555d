// Presentation of one sample in the window's fields and chart.
#include "ui/SamplePresenter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <optional>

#include "base/IntegerText.h"
#include "core/WindowLength.h"
#include "ui/AlarmLevel.h"
#include "ui/DisplayColours.h"
#include "ui/PaletteFollower.h"
#include "ui/StaleReading.h"
#include "chart/TemperatureChart.h"
#include "ui/TimeWindow.h"

TSamplePresenter::TSamplePresenter(const SampleFields& fields, TemperatureChart& chart)
    : fields_(fields), chart_(chart) {
  ApplyDisplayColours();
  // A palette changed while the program runs (a dark desktop theme chosen) must not leave the
  // digits in a colour that no longer reads on the display.
  new PaletteFollower(fields_.Edit3, [this] { ApplyDisplayColours(); });
}

void TSamplePresenter::UpdateTimeWindow(DateTime now, DateTime start) {
  std::optional<int32_t> floatingMinutes;
  if (fields_.CheckBox2->isChecked()) {
    int32_t minutes = 0;
    const std::string length = fields_.Edit10->text().toStdString();
    if (!TryWindowLength(length, minutes)) throw ConversionError(WindowLengthMessage(length));
    floatingMinutes = minutes;
  } else {
    earliest_ = std::min(earliest_, now);
  }
  const TimeAxisLimits axis{chart_.BottomMinimum(), chart_.BottomMaximum()};
  for (const TimeAxisStep& step :
       MoveTimeWindow(axis, now, floatingMinutes, start, earliest_)) {
    if (step.end == TimeAxisStep::End::Minimum) {
      chart_.SetBottomMinimum(step.value);
    } else {
      chart_.SetBottomMaximum(step.value);
    }
  }
  chart_.Refresh();
}

void TSamplePresenter::PresentSample(const PresentedSample& sample,
                                     const MeasurementTimes& times) {
  const std::string& reading = sample.reading;
  // The meter's bytes are shown as they came, one character per byte.
  fields_.Edit3->setText(QString::fromLatin1(reading.data(), static_cast<int>(reading.size())));
  stale_ = sample.stale;
  // The longest interval of this run sets the gap, so a pause made shorter breaks no line
  // drawn at the longer one.
  chart_.SetGapThreshold(std::max(chart_.GapThreshold(), LiveGapThreshold(times.pauseMs)));
  if (fields_.CheckBox1->isChecked()) {
    // A reading that is no temperature still has its place on the time axis, as a gap.
    chart_.AddPoint(sample.time, sample.value);
    if (!std::isfinite(sample.value)) {
      chart_.KeepGapText(sample.time,
                         QString::fromLatin1(reading.data(), static_cast<int>(reading.size())));
    }
    chart_.Refresh();
  }
  ShowAlarm(sample.alarm);
}

void TSamplePresenter::ShowAlarm(std::optional<AlarmLevel> level) {
  if (!level) {
    // The colours stay, and show live again if they were dimmed.
    ApplyDisplayColours();
    return;
  }
  level_ = *level;
  ApplyDisplayColours();
}

void TSamplePresenter::ShowHeld(bool held) {
  held_ = held;
  ApplyDisplayColours();
}

void TSamplePresenter::ShowReadingStale(bool stale) {
  stale_ = stale;
  ApplyDisplayColours();
}

QColor TSamplePresenter::DisplayBackground() const {
  return fields_.Edit3->palette().color(QPalette::Base);
}

QColor TSamplePresenter::DisplayText() const {
  return fields_.Edit3->palette().color(QPalette::Text);
}

void TSamplePresenter::ApplyDisplayColours() {
  QPalette palette = fields_.Edit3->palette();
  const AlarmLevel shown = held_ ? AlarmLevel::None : level_;
  const DisplayColours colours = DisplayColoursOf(shown, palette);
  palette.setColor(QPalette::Base, colours.background);
  palette.setColor(QPalette::Text,
                   stale_ || held_ ? DimmedText(colours.text, colours.background) : colours.text);
  fields_.Edit3->setPalette(palette);
  fields_.Label6->setVisible(AlarmLookOf(shown).alarmShown);
}

// Presentation of one sample in the window.
#include "ui/SamplePresenter.h"

#include <QPalette>
#include <algorithm>

#include "base/IntegerText.h"
#include "core/LoggerState.h"
#include "core/MeterReply.h"
#include "core/WindowLength.h"
#include "ui/ColorBox.h"
#include "ui/RS_23.h"
#include "ui/TemperatureChart.h"
#include "ui/UserDialogs.h"

namespace {

// One unit of the window-length field, in days: 60.48 seconds. Users' settings rely on it.
constexpr double kWindowUnit = 0.0007;
// After each growth the samples so far fill two fifths of the axis.
constexpr double kGrowth = 1.5;

// Halfway between the text's colour and the background: still legible, plainly not live.
QColor Dimmed(const QColor& text, const QColor& background) {
  return QColor((text.red() + background.red()) / 2, (text.green() + background.green()) / 2,
                (text.blue() + background.blue()) / 2);
}

}  // namespace

TSamplePresenter::TSamplePresenter(TForm1& form, TemperatureChart& chart)
    : form_(form),
      chart_(chart),
      high_(form.Edit4, QStringLiteral("High alarm threshold"),
            [&form](const QString& message) { form.Dialogs().Error(&form, message); }),
      low_(form.Edit5, QStringLiteral("Low alarm threshold"),
           [&form](const QString& message) { form.Dialogs().Error(&form, message); }),
      background_(ColorFromTColor(TColors::Silver)),
      text_(ColorFromTColor(TColors::WindowText)) {}

void TSamplePresenter::UpdateTimeWindow(DateTime now) {
  if (form_.CheckBox2->isChecked()) {
    int32_t minutes = 0;
    const std::string length = form_.Edit10->text().toStdString();
    if (!TryWindowLength(length, minutes)) throw ConversionError(WindowLengthMessage(length));
    const double width = minutes * kWindowUnit;
    const DateTime min = chart_.BottomMinimum();
    if (now < min) {
      // The clock was set back before the window's start: slide the window back to it, the
      // minimum first, as the new maximum lies below the old minimum.
      chart_.SetBottomMinimum(now - width);
      chart_.SetBottomMaximum(now);
    } else if (width > now - min) {
      chart_.SetBottomMaximum(min + width);
    } else {
      // The maximum first: the new minimum could lie above the old maximum.
      chart_.SetBottomMaximum(now);
      chart_.SetBottomMinimum(now - width);
    }
  } else {
    earliest_ = std::min(earliest_, now);
    chart_.SetBottomMinimum(std::min(LoggerState.MeasureStart, earliest_));
    if (now >= chart_.BottomMaximum()) {
      chart_.SetBottomMaximum(now + (now - chart_.BottomMinimum()) * kGrowth);
    }
  }
  chart_.Refresh();
}

void TSamplePresenter::PresentSample(const std::string& reading, double value, DateTime now) {
  // The meter's bytes are shown as they came, one character per byte.
  form_.Edit3->setText(QString::fromLatin1(reading.data(), static_cast<int>(reading.size())));
  stale_ = false;
  if (form_.CheckBox1->isChecked()) {
    // A reading that is no temperature still has its place on the time axis, as a gap.
    chart_.AddPoint(now, value);
    chart_.Refresh();
  }
  if (IsTemperature(value)) {
    EvaluateAlarm(value);
  } else {
    ApplyDisplayColours();
  }
}

void TSamplePresenter::EvaluateAlarm(double value) {
  bool alarm = false;
  if (form_.CheckBox3->isChecked() && value >= high_.Value()) {
    SetDisplayColours(ColorFromTColor(TColors::Red), ColorFromTColor(TColors::White));
    alarm = true;
  } else if (form_.CheckBox3->isChecked() && value <= low_.Value()) {
    SetDisplayColours(ColorFromTColor(TColors::Blue), ColorFromTColor(TColors::White));
    alarm = true;
  } else {
    SetDisplayColours(ColorFromTColor(TColors::Silver), ColorFromTColor(TColors::WindowText));
  }
  form_.Label6->setVisible(alarm);
}

void TSamplePresenter::ShowReadingStale(bool stale) {
  stale_ = stale;
  ApplyDisplayColours();
}

void TSamplePresenter::SetDisplayColours(QColor background, QColor text) {
  background_ = background;
  text_ = text;
  ApplyDisplayColours();
}

void TSamplePresenter::ApplyDisplayColours() {
  QPalette palette = form_.Edit3->palette();
  palette.setColor(QPalette::Base, background_);
  palette.setColor(QPalette::Text, stale_ ? Dimmed(text_, background_) : text_);
  form_.Edit3->setPalette(palette);
}

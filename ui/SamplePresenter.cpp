// Presentation of one sample in the window.
#include "ui/SamplePresenter.h"

#include <QPalette>

#include "core/IntegerText.h"
#include "core/LoggerState.h"
#include "ui/ColorBox.h"
#include "ui/RS_23.h"
#include "ui/TemperatureChart.h"

namespace {

// One unit of the window-length field, in days: 60.48 seconds. Users' settings rely on it.
constexpr double kWindowUnit = 0.0007;
// After each growth the samples so far fill two fifths of the axis.
constexpr double kGrowth = 1.5;

int32_t FieldInteger(const QLineEdit* field) { return StrToInt(field->text().toStdString()); }

void SetDisplayColours(QLineEdit* display, int32_t background, int32_t text) {
  QPalette palette = display->palette();
  palette.setColor(QPalette::Base, ColorFromTColor(background));
  palette.setColor(QPalette::Text, ColorFromTColor(text));
  display->setPalette(palette);
}

}  // namespace

TSamplePresenter::TSamplePresenter(TForm1& form, TemperatureChart& chart)
    : form_(form), chart_(chart) {}

void TSamplePresenter::UpdateTimeWindow(DateTime now) {
  if (form_.CheckBox2->isChecked()) {
    const int32_t minutes = FieldInteger(form_.Edit10);
    if (minutes <= 0) {
      throw ConversionError("The window length '" + form_.Edit10->text().toStdString() +
                            "' must be a whole number of minutes above zero.");
    }
    const double width = minutes * kWindowUnit;
    const DateTime min = chart_.BottomMinimum();
    if (width > now - min) {
      chart_.SetBottomMaximum(min + width);
    } else {
      // The maximum first: the new minimum could lie above the old maximum.
      chart_.SetBottomMaximum(now);
      chart_.SetBottomMinimum(now - width);
    }
  } else {
    chart_.SetBottomMinimum(LoggerState.MeasureStart);
    if (now >= chart_.BottomMaximum()) {
      chart_.SetBottomMaximum(now + (now - chart_.BottomMinimum()) * kGrowth);
    }
  }
  chart_.Refresh();
}

void TSamplePresenter::PresentSample(const std::string& reading, double value, DateTime now) {
  // The meter's bytes are shown as they came, one character per byte.
  form_.Edit3->setText(QString::fromLatin1(reading.data(), static_cast<int>(reading.size())));
  if (form_.CheckBox1->isChecked()) {
    chart_.AddPoint(now, value);
    chart_.Refresh();
  }
  EvaluateAlarm(value);
}

void TSamplePresenter::EvaluateAlarm(double value) {
  bool alarm = false;
  if (form_.CheckBox3->isChecked() && value >= FieldInteger(form_.Edit4)) {
    SetDisplayColours(form_.Edit3, TColors::Red, TColors::White);
    alarm = true;
  } else if (form_.CheckBox3->isChecked() && value <= FieldInteger(form_.Edit5)) {
    SetDisplayColours(form_.Edit3, TColors::Blue, TColors::White);
    alarm = true;
  } else {
    SetDisplayColours(form_.Edit3, TColors::Silver, TColors::WindowText);
  }
  form_.Label6->setVisible(alarm);
}

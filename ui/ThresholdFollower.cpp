// The chart's threshold lines following the alarm's fields.
#include "ui/ThresholdFollower.h"

#include <QCheckBox>
#include <QLineEdit>

#include "chart/TemperatureChart.h"
#include "ui/AlarmLevel.h"
#include "ui/ColorBox.h"

// Keeps the chart's two threshold lines in step with the alarm's switch and fields. The
// constructor adds the lines before the first Update, which gives them their values, then connects
// the switch and both fields to Update. The connections capture this but have the plot as their
// context, so the destructor must end them itself.
ThresholdFollower::ThresholdFollower(TemperatureChart& chart, QCheckBox* alarmOn, QLineEdit* high,
                                     QLineEdit* low)
    : chart_(chart), alarmOn_(alarmOn), highField_(high), lowField_(low) {
  chart_.AddThresholdLines(ColorFromTColor(AlarmLookOf(AlarmLevel::High).background),
                           ColorFromTColor(AlarmLookOf(AlarmLevel::Low).background));
  Update();
  QObject* plot = chart_.Plot();
  connections_ = {QObject::connect(alarmOn_, &QCheckBox::toggled, plot, [this] { Update(); }),
                  QObject::connect(highField_, &QLineEdit::textChanged, plot, [this] { Update(); }),
                  QObject::connect(lowField_, &QLineEdit::textChanged, plot, [this] { Update(); })};
}

// The window's widgets outlive the follower: nothing they send may reach it after.
ThresholdFollower::~ThresholdFollower() {
  for (const QMetaObject::Connection& connection : connections_) QObject::disconnect(connection);
}

bool ThresholdFollower::AlarmOn() const { return alarmOn_->isChecked(); }

void ThresholdFollower::Update() {
  // Both texts are noted first, so whichever widget changed, the chart gets the switch and both
  // values together.
  high_.Note(highField_->text());
  low_.Note(lowField_->text());
  chart_.ShowThresholds(alarmOn_->isChecked(), high_.Value(), low_.Value());
}

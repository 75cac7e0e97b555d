// The settings file from the window's side: saving the fields, and loading them at start-up
// the way a user would set them, so that each box's and field's own behaviour runs.
#include <QStringList>
#include <optional>
#include <string>

#include "base/IntegerText.h"
#include "core/Pause.h"
#include "core/WindowLength.h"
#include "files/SettingsFile.h"
#include "ui/RS_23.h"
#include "ui/StatusLine.h"
#include "ui/UserDialogs.h"

namespace {

std::string Text(const QLineEdit* field) { return field->text().toLocal8Bit().toStdString(); }
QString Text(const std::string& bytes) { return QString::fromLocal8Bit(bytes); }

// Why the alarm would refuse a threshold, or nothing when it is a 32-bit integer.
std::optional<std::string> ThresholdRefusal(const std::string& text) {
  int32_t degrees = 0;
  if (TryStrToInt(text, degrees)) return std::nullopt;
  return NotAnIntegerMessage(text);
}

// Why the floating window would refuse a length, or nothing when it is one.
std::optional<std::string> WindowLengthRefusal(const std::string& text) {
  int32_t minutes = 0;
  if (TryWindowLength(text, minutes)) return std::nullopt;
  return WindowLengthMessage(text);
}

}  // namespace

void TForm1::Button1Click(QObject* /*sender*/) {
  WindowSettings settings;
  settings.highThreshold = Text(Edit4);
  settings.lowThreshold = Text(Edit5);
  settings.alarmOn = CheckBox3->isChecked();
  settings.floating = CheckBox2->isChecked();
  settings.draw = CheckBox1->isChecked();
  settings.colour = ColorBox1->Selected();
  settings.windowLength = Text(Edit10);
  settings.intervalMinutes = Text(Edit1);
  settings.intervalSeconds = Text(Edit2);
  WriteSettingsFile(kSettingsFileName, settings);
  statusLine_->Say(QStringLiteral("Settings saved to ") + QString::fromLatin1(kSettingsFileName));
}

void TForm1::LoadSettings() {
  std::optional<LoadedSettings> loaded;
  try {
    loaded = ReadSettingsFile(kSettingsFileName);
  } catch (const std::exception& error) {
    ReportError(error);
    return;
  }
  // No settings saved yet: the design values stand.
  if (!loaded) return;

  QStringList problems;
  auto problem = [&](int line, const std::string& message) {
    problems << QStringLiteral("%1, line %2: %3")
                    .arg(QString::fromLatin1(kSettingsFileName))
                    .arg(line)
                    .arg(Text(message));
  };

  // A text the window would refuse while measuring is refused now, with its line, and the
  // field keeps its value.
  auto setText = [&](QLineEdit* field, const SettingsField<std::string>& value,
                     const std::optional<std::string>& refusal) {
    if (refusal) {
      problem(value.line, *refusal);
    } else {
      field->setText(Text(value.text));
    }
  };

  setText(Edit4, loaded->highThreshold, ThresholdRefusal(loaded->highThreshold.text));
  setText(Edit5, loaded->lowThreshold, ThresholdRefusal(loaded->lowThreshold.text));
  CheckBox3->setChecked(loaded->alarmOn.value);
  // The floating box before the draw box, the draw box before the colour: the line keeps
  // the colour box's selection of that moment, which users' saved files rely on.
  CheckBox2->setChecked(loaded->floating.value);
  CheckBox1->setChecked(loaded->draw.value);
  if (loaded->colour.value) {
    ColorBox1->SetSelected(*loaded->colour.value);
  } else {
    problem(loaded->colour.line, NotAnIntegerMessage(loaded->colour.text));
  }
  setText(Edit10, loaded->windowLength, WindowLengthRefusal(loaded->windowLength.text));

  // An interval the field would refuse is reported with its line and the field keeps its
  // value; the change behaviour runs only for a text that differs from the field's.
  const struct {
    QLineEdit* field;
    const SettingsField<std::string>& value;
    void (*check)(std::string_view);
  } intervals[] = {{Edit1, loaded->intervalMinutes, ComputeMinutePart},
                   {Edit2, loaded->intervalSeconds, ComputeSecondPart}};
  for (const auto& interval : intervals) {
    try {
      interval.check(interval.value.text);
      interval.field->setText(Text(interval.value.text));
    } catch (const ConversionError& error) {
      problem(interval.value.line, error.what());
    }
  }
  if (!problems.isEmpty()) {
    dialogs_.Error(this, QStringLiteral("Some settings could not be used and keep their "
                                        "previous values:\n") +
                             problems.join('\n'));
  }
}

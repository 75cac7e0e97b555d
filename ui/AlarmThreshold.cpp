// Threshold fields that keep the alarm working through a mistyped value.
#include "ui/AlarmThreshold.h"

#include <QLineEdit>
#include <utility>

#include "base/IntegerText.h"

// Edits through textChanged and samples through Value() feed the same kept number, which a bad
// text leaves untouched; Value() alone reports.
bool KeptThreshold::Note(const QString& text) {
  int32_t value = 0;
  if (!TryStrToInt(text.toStdString(), value)) return false;
  value_ = value;
  return true;
}

AlarmThreshold::AlarmThreshold(QLineEdit* field, QString name,
                               std::function<void(const QString&)> report)
    : field_(field), name_(std::move(name)), report_(std::move(report)) {
  // textChanged tells only of later edits, so the text already there is read here.
  Note(field_->text());
  QObject::connect(field_, &QLineEdit::textChanged, field_,
                   [this](const QString& text) { Note(text); });
}

void AlarmThreshold::Note(const QString& text) {
  if (lastGood_.Note(text)) reported_.reset();
}

int32_t AlarmThreshold::Value() {
  const QString text = field_->text();
  if (lastGood_.Note(text)) {
    reported_.reset();
    return lastGood_.Value();
  }
  // An empty reported_ differs from every text, even an empty one. With 30 kept, "3x" is reported
  // once; after a good "31", "3x" is reported again.
  if (reported_ != text) {
    // Set before report_ so that a sample read while the message shows does not repeat it.
    reported_ = text;
    report_(QStringLiteral("%1: %2. The alarm goes on with %3, the last valid value, until the "
                           "field holds a whole number.")
                .arg(name_, QString::fromStdString(NotAnIntegerMessage(text.toStdString())))
                .arg(lastGood_.Value()));
  }
  return lastGood_.Value();
}

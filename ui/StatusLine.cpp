// The status line under the chart.
#include "ui/StatusLine.h"

#include <QLabel>
#include <QStatusBar>

#include "ui/StaleReading.h"

StatusLine::StatusLine(QStatusBar* bar) : QObject(bar), bar_(bar), label_(new QLabel(bar)) {
  label_->setTextFormat(Qt::RichText);
  label_->setObjectName(QStringLiteral("statusText"));
  // One line: a long text is cut at the window's edge rather than making the window wider.
  label_->setMinimumWidth(1);
  bar_->addWidget(label_, 1);
  bar_->setSizeGripEnabled(false);
  // One line's height, always: the chart alone gives up or takes the window's height.
  bar_->setFixedHeight(bar_->sizeHint().height());
}

void StatusLine::Show(const StatusParts& parts, bool ageStale) {
  if (parts.before == parts_.before && parts.age == parts_.age && parts.after == parts_.after &&
      parts.detail == parts_.detail && ageStale == ageStale_) {
    return;
  }
  parts_ = parts;
  ageStale_ = ageStale;
  Render();
}

void StatusLine::Render() {
  const QPalette& palette = label_->palette();
  QString age = parts_.age.toHtmlEscaped();
  if (AgeDimmed()) {
    const QColor dimmed =
        DimmedText(palette.color(QPalette::WindowText), palette.color(QPalette::Window));
    age = QStringLiteral("<span style=\"color:%1\">%2</span>").arg(dimmed.name(), age);
  }
  StatusParts shown{parts_.before.toHtmlEscaped(), age, parts_.after.toHtmlEscaped(), {}};
  label_->setText(shown.Whole());
  // A line longer than the window is cut at its edge; the whole of it is a hover away, with
  // what the line has no room for under it.
  label_->setToolTip(parts_.detail.isEmpty() ? parts_.Whole()
                                             : parts_.Whole() + QLatin1Char('\n') + parts_.detail);
}

void StatusLine::Say(const QString& message) { bar_->showMessage(message, kMessageMs); }

QString StatusLine::Text() const {
  const QString message = bar_->currentMessage();
  return message.isEmpty() ? parts_.Whole() : message;
}

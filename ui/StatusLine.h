// The one line under the chart that says what the window is doing (StatusText), refreshed
// every second so the ages move, with the last reading's age dimmed once it is stale; and,
// for a few seconds in its place, a passing message: what a refused key would need, what a
// command has just done.
#pragma once

#include <QObject>
#include <QString>

#include "ui/StatusText.h"

class QLabel;
class QStatusBar;

class StatusLine : public QObject {
 public:
  // How long a passing message stays.
  static constexpr int kMessageMs = 8000;

  explicit StatusLine(QStatusBar* bar);

  void Show(const StatusParts& parts, bool ageStale);
  // Shown for kMessageMs in place of the line.
  void Say(const QString& message);

  // What the line shows now: a passing message while there is one, else the status.
  QString Text() const;
  bool AgeDimmed() const { return ageStale_ && !parts_.age.isEmpty(); }
  QLabel& Label() { return *label_; }

 private:
  void Render();

  QStatusBar* bar_;
  QLabel* label_;
  StatusParts parts_;
  bool ageStale_ = false;
};

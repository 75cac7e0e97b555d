// A start without a person (--connect, --measure): once the window runs, the scan for the
// meter starts as Connect starts it; with --measure, measuring starts as Measure starts it
// once the meter is found. While no meter answers, the scan is tried again every minute, from
// a timer of the window's thread so the window goes on answering in between. Until measuring
// runs (or, with --connect alone, until the meter is found) the window's dialogs tell their
// messages on standard error and in the caption; then the person's dialogs come back.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class TForm1;
class UnattendedDialogs;

class UnattendedStart : public QObject {
 public:
  UnattendedStart(TForm1& form, UnattendedDialogs& dialogs, bool measure);

  // The first scan, as soon as the event loop runs.
  void Begin();
  // A message of the scan, given to the window to show after its own title until the start
  // is done.
  void Note(const QString& line);
  // How long a scan that found nothing waits for the next.
  int RescanMs() const { return rescan_.interval(); }

 private:
  // One step: scan, or start measuring, or, when a person has taken over, nothing.
  void Step();
  void Done();

  TForm1& form_;
  UnattendedDialogs& dialogs_;
  bool measure_;
  QTimer rescan_;
  // A note is in the window's title, cleared when the start is done.
  bool noted_ = false;
};

// Notes written on the chart. "Add a note here…" (N on the chart) asks for a line of text and
// records it with the moment under the mouse, as a NOTE line in the events file beside the log
// shown; a flag's own menu changes its text or takes it away, each change a line of its own,
// so the file is only ever added to. What the chart shows of the notes is what those lines
// say once read back (ChartAnnotations), while measuring and in a replay alike.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"

class ChartAnnotations;
class Clock;
class EventsWriter;
class QMenu;
class QWidget;
class TemperatureChart;
class UserDialogs;

class NoteCommands : public QObject {
  Q_OBJECT

 public:
  // Runs a command so that a failure is reported and the program goes on.
  using Guard = std::function<void(const std::function<void()>&)>;

  // Each line names `user`. `whyNot` says why no note may be written beside the log shown
  // now (another copy of the logger records into it), or nothing.
  NoteCommands(QWidget* window, TemperatureChart& chart, ChartAnnotations& annotations,
               UserDialogs& dialogs, EventsWriter& events, Clock& clock, std::string user,
               std::function<QString()> whyNot, Guard guard);

  // A note about the moment under `at`, the plot's pixels; with no point given, or one off
  // the plot's axes, about the latest reading in view, or the middle of the view.
  void AddNoteAt(std::optional<QPoint> at);
  // Asks for the note's text and writes it, about `moment` (cut to the second).
  void AddNote(DateTime moment);
  // Asks for the note's new text, offering the old, and writes the change.
  void EditNote(int number);
  // Asks whether to, and writes that the note is taken away.
  void RemoveNote(int number);

  // Opens the menu of the flag under `at` (the plot's pixels); false when no flag is there.
  bool OfferFlagMenu(const QPoint& at);
  QMenu& FlagMenu() { return *flagMenu_; }
  // The note the flag's menu was opened on.
  int FlagMenuNote() const { return flagNote_; }
  // The notes about moments from `from` to `to`, with those moments, for the CSV export.
  std::vector<std::pair<DateTime, std::string>> NotesBetween(DateTime from, DateTime to) const;

 private:
  // The moment a note at `at` is about.
  DateTime MomentAt(std::optional<QPoint> at) const;
  // False, said to the user, when no note may be written now.
  bool MayWrite();
  void Write(const std::string& line);

  QWidget* window_;
  TemperatureChart& chart_;
  ChartAnnotations& annotations_;
  UserDialogs& dialogs_;
  EventsWriter& events_;
  Clock& clock_;
  std::string user_;
  std::function<QString()> whyNot_;
  Guard guard_;
  QMenu* flagMenu_;
  int flagNote_ = 0;
};

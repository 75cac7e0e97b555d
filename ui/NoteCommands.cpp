// Writing notes on the chart into the events file.
#include "ui/NoteCommands.h"

#include <qcustomplot.h>

#include <QMenu>
#include <utility>

#include "annotate/NoteLines.h"
#include "chart/ChartKeys.h"
#include "chart/NoteFlags.h"
#include "chart/TemperatureChart.h"
#include "core/Clock.h"
#include "notify/EventsWriter.h"
#include "ui/ChartAnnotations.h"
#include "ui/UserDialogs.h"

namespace {

const QString kTitle = QStringLiteral("Note");

// Up to 60 characters pass unchanged; a text of 61 keeps its first 57 and gains the ellipsis, 58
// in all.
QString Shortened(const QString& text) {
  return text.size() <= 60 ? text : text.left(57) + QStringLiteral("…");
}

}  // namespace

// The chart, annotations, dialogs, events writer and clock are held by reference, so they must
// outlive this object.
NoteCommands::NoteCommands(QWidget* window, TemperatureChart& chart, ChartAnnotations& annotations,
                           UserDialogs& dialogs, EventsWriter& events, Clock& clock,
                           std::string user, std::function<QString()> whyNot, Guard guard)
    : QObject(window),
      window_(window),
      chart_(chart),
      annotations_(annotations),
      dialogs_(dialogs),
      events_(events),
      clock_(clock),
      user_(std::move(user)),
      whyNot_(std::move(whyNot)),
      guard_(std::move(guard)),
      flagMenu_(new QMenu(window)) {
  // flagNote_ is read when the item is chosen, not when it is connected, so one menu serves
  // whichever flag it was last opened on.
  connect(flagMenu_->addAction(QStringLiteral("Edit note…")), &QAction::triggered, this,
          [this] { guard_([this] { EditNote(flagNote_); }); });
  connect(flagMenu_->addAction(QStringLiteral("Remove note")), &QAction::triggered, this,
          [this] { guard_([this] { RemoveNote(flagNote_); }); });
}

// Works in the axis's keys, then adds the chart's day zero to get a date. Each point visited in
// view overwrites the key, so the last one visited wins; with no point in view the centre stays.
DateTime NoteCommands::MomentAt(std::optional<QPoint> at) const {
  const QCustomPlot* plot = chart_.Plot();
  const QCPRange view = plot->xAxis->range();
  double key = view.center();
  if (at && plot->axisRect()->rect().contains(*at)) {
    key = plot->xAxis->pixelToCoord(at->x());
  } else {
    // The latest reading in view: what a note written while watching is most likely about.
    chart_.ForEachPointInView(
        [&key](DateTime x, double, const QString&) { key = KeyFromDateTime(x); });
  }
  // The moment as the events file writes times: to the second.
  const std::tm local = LocalFromDateTime(DateTimeFromKey(key) + chart_.DayZero());
  // The broken-down time holds whole seconds only, so converting there and back drops the
  // fraction: 12:00:05.7 becomes 12:00:05.
  return DateTimeFromLocal(local);
}

void NoteCommands::AddNoteAt(std::optional<QPoint> at) { AddNote(MomentAt(at)); }

// The reason is asked for anew at each command, since it depends on the log shown at that moment.
// Without a whyNot_ function, writing is allowed.
bool NoteCommands::MayWrite() {
  const QString why = whyNot_ ? whyNot_() : QString();
  if (why.isEmpty()) return true;
  dialogs_.Message(window_, kTitle, why);
  return false;
}

// Permission comes before the question, so nobody types a text that is then refused.
void NoteCommands::AddNote(DateTime moment) {
  if (!MayWrite()) return;
  const std::optional<QString> text = dialogs_.AskText(
      window_, QStringLiteral("Add a note"),
      QStringLiteral("Note at %1:").arg(QString::fromStdString(NoteTime(moment)).replace('T', ' ')),
      QString());
  if (!text || text->trimmed().isEmpty()) return;
  // The note's number and the time of writing are taken once the text is entered, not when the
  // question opens.
  Write(NoteLine(clock_.Now(), user_, annotations_.Annotations().Notes().NextNumber(), moment,
                 text->trimmed().toStdString()));
}

// The note is looked up by number, and an unknown number ends the command silently. The pointer is
// not used after the dialog returns: events handled while it is open could change the notes.
void NoteCommands::EditNote(int number) {
  const Note* note = annotations_.Annotations().Notes().Find(number);
  if (note == nullptr || !MayWrite()) return;
  const QString old = QString::fromStdString(note->text);
  const std::optional<QString> text =
      dialogs_.AskText(window_, QStringLiteral("Edit the note"),
                       QStringLiteral("Note at %1:")
                           .arg(QString::fromStdString(NoteTime(note->at)).replace('T', ' ')),
                       old);
  // An emptied note is not taken away by mistake: Remove note does that.
  if (!text || text->trimmed().isEmpty() || text->trimmed() == old) return;
  // The line names the note by number and carries the new text, but not the moment.
  Write(NoteChangedLine(clock_.Now(), user_, number, text->trimmed().toStdString()));
}

// Nothing is erased from the events file: a further line says that this number is gone.
void NoteCommands::RemoveNote(int number) {
  const Note* note = annotations_.Annotations().Notes().Find(number);
  if (note == nullptr || !MayWrite()) return;
  if (!dialogs_.Confirm(window_, QStringLiteral("Remove the note \"%1\"?")
                                     .arg(Shortened(QString::fromStdString(note->text))))) {
    return;
  }
  Write(NoteRemovedLine(clock_.Now(), user_, number));
}

void NoteCommands::Write(const std::string& line) {
  // The chart shows the note at once: a line held back is written when the file can be.
  if (!events_.Write(line)) {
    dialogs_.Error(window_, QStringLiteral("The note is not in the events file yet: %1")
                                .arg(QString::fromLocal8Bit(events_.Failure().c_str())));
  }
}

std::vector<std::pair<DateTime, std::string>> NoteCommands::NotesBetween(DateTime from,
                                                                         DateTime to) const {
  std::vector<std::pair<DateTime, std::string>> notes;
  for (const Note& note : annotations_.Annotations().Notes().Notes()) {
    // Both ends count, so equal bounds still give the notes of exactly that moment.
    if (note.at >= from && note.at <= to) notes.emplace_back(note.at, note.text);
  }
  return notes;
}

bool NoteCommands::OfferFlagMenu(const QPoint& at) {
  const std::optional<ChartNote> note = annotations_.Flags().NoteAt(at);
  if (!note) return false;
  // Stored before the menu opens: popup returns at once, and the chosen item reads the number
  // later.
  flagNote_ = note->number;
  flagMenu_->popup(chart_.Plot()->mapToGlobal(at));
  return true;
}

// The window's side of what is written on the chart: the events file's periods and notes drawn
// from the writer that writes them, the note commands, and a second log to compare with.
#include <QFile>
#include <QFileInfo>

#include "core/LoggerState.h"
#include "files/LogFile.h"
#include "notify/AuditTrail.h"
#include "notify/EventsWriter.h"
#include "ui/ChartAnnotations.h"
#include "ui/ChartComparison.h"
#include "ui/ChartMenu.h"
#include "ui/NoteCommands.h"
#include "ui/RS_23.h"

void TForm1::CreateChartAnnotations() {
  annotations_ = std::make_unique<ChartAnnotations>(*chart_);
  // Every line written to the log's events file, the alarm's and the notes alike, is on the
  // chart as it is written.
  eventsWriter_->OnLine([this](const std::string& line) { annotations_->Take(line); });
  comparison_ = std::make_unique<ChartComparison>(this, *chart_, *readout_, dialogs_, [] {
    return QFileInfo(QFile::decodeName(LoggerState.LogFileName.c_str())).fileName();
  });
  noteCommands_ = new NoteCommands(
      this, *chart_, *annotations_, dialogs_, *eventsWriter_, clock_, audit_->User(),
      [this] { return WhyNoNoteHere(); },
      [this](const std::function<void()>& command) { Guarded(command); });
  chartMenu_->AnnotateWith(*noteCommands_);
  chartMenu_->CompareWith(*comparison_);
}

QString TForm1::WhyNoNoteHere() const {
  if (replaying_ && chart_->DayZero() == 0.0) {
    // A replayed log's points count from the day its first line names, 0 when it names none.
    // A note is kept with its date: here it would get a wrong one, and be lost to the next
    // reading of the events file.
    return QStringLiteral(
        "The first line of this log names no date that can be read, so a note on it could not "
        "be given its day. Notes can be added to a log that names its date.");
  }
  if (!LogIsAnotherCopys()) return QString();
  return QStringLiteral(
             "Another copy of the logger is recording into %1: a note on it is written from "
             "that copy's window.")
      .arg(QFile::decodeName(LogFile.Bound().c_str()));
}

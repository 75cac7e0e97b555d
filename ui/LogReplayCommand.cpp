// The open command: a saved log drawn as the chart's temperature line. From then on this
// run of the program views logs and measures nothing.
#include <QFile>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "core/CurrentLog.h"
#include "core/LoggerState.h"
#include "ui/ChartAnnotations.h"
#include "ui/ChartComparison.h"
#include "ui/LogForChart.h"
#include "ui/LogReplayTexts.h"
#include "ui/RS_23.h"
#include "ui/RecentLogsMenu.h"
#include "ui/ShownLogSeal.h"
#include "ui/StatusLine.h"
#include "ui/UserDialogs.h"

void TForm1::Otwrz1Click(QObject* /*sender*/) {
  const QString name = dialogs_.ChooseFile(*OpenDialog1);
  if (name.isEmpty()) return;
  OpenLog(name);
}

void TForm1::OpenLog(const QString& name) {
  const std::string path = QFile::encodeName(name).toStdString();
  // Read first: a file that cannot be opened, or a replay the user gives up, changes nothing
  // in the window.
  LogForChart log = ReadLogForChart(this, name);
  const ReplayResult& replay = log.replay;
  if (replay.cancelled) return;

  // This run writes no log from now on: a logger started in this folder may have it.
  LogFile.Release();
  MakeCurrentLog(path);
  // Checked beside the chart's drawing, off this thread; what a check of the log shown before
  // would say is dropped. An altered log opens all the same: the status line says so.
  shownSeal_->Check(path);
  recentLogs_->Remember(path);
  chart_->Clear();
  replaying_ = true;
  ShowLogInCaption();
  OpenComm->setEnabled(false);
  if (replay.recordsRead > 0) chart_->SetBottomAutomatic(true);
  if (replay.titleSet) {
    SetChartFromTitle(replay.headerDate);
  }
  // The points count days from the first record; the header says which day that was.
  chart_->SetDayZero(log.dayZero);
  chart_->AddPoints(std::move(log.points));
  chart_->SetGapThreshold(log.gapSeconds);
  chart_->Refresh();
  // What the events file beside the log says, where its points lie; a compared log is laid
  // over the new one.
  const std::string eventsFailure = annotations_->ShowFor(path);
  comparison_->Follow();
  ShowStatus();
  if (!eventsFailure.empty()) {
    statusLine_->Say(QString::fromLocal8Bit(eventsFailure.c_str()) +
                     QStringLiteral(" Its alarm periods and notes are not shown."));
  } else if (log.dayZero == 0.0 && annotations_->HasAny()) {
    // The events file's moments are dates; points without a day have no place for them.
    // Short enough for the line under the design's width: a passing message is not wrapped.
    statusLine_->Say(QStringLiteral(
        "This log names no date: its events' periods and notes cannot be placed on the chart."));
  }
  if (replay.haveValue) LoggerState.LastValue = replay.lastValue;
  LoggerState.SampleCount = 0;
  if (!replay.error.empty()) throw std::runtime_error(replay.error);
  // An empty chart alone would not say whether the file was read at all.
  if (replay.recordsRead == 0) {
    dialogs_.Message(this, QStringLiteral("Open"), NoRecordsText(name), NoRecordsDetails());
  }
}

// The open command: a saved log drawn as the chart's temperature line. From then on this
// run of the program views logs and measures nothing.
#include <QFile>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "chart/ChartBatch.h"
#include "chart/LineGaps.h"
#include "chart/ReplayProgress.h"
#include "core/CurrentLog.h"
#include "core/LoggerState.h"
#include "files/LocaleFormats.h"
#include "files/LogReplay.h"
#include "ui/RS_23.h"
#include "ui/RecentLogsMenu.h"
#include "ui/ShownLogSeal.h"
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
  ReplayResult replay;
  // The replay's points go straight into the chart's form: a long log is held once.
  ChartBatch points;
  {
    TReplayProgress progress(this, name);
    replay = ReadLogForReplay(path, points, [&progress](std::uint64_t done, std::uint64_t size) {
      return progress.Step(done, size);
    });
  }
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
  DateTime dayZero = 0.0;
  if (!ParseShortDate(replay.headerDate, dayZero)) dayZero = 0.0;
  chart_->SetDayZero(dayZero);
  for (const auto& [index, reading] : replay.gapReadings) {
    points.KeepText(index, QString::fromLatin1(reading.data(), static_cast<int>(reading.size())));
  }
  const double usualStep = points.MedianStep();
  chart_->AddPoints(std::move(points));
  chart_->SetGapThreshold(ReplayGapThreshold(usualStep));
  chart_->Refresh();
  ShowStatus();
  if (replay.haveValue) LoggerState.LastValue = replay.lastValue;
  LoggerState.SampleCount = 0;
  if (!replay.error.empty()) throw std::runtime_error(replay.error);
  // An empty chart alone would not say whether the file was read at all.
  if (replay.recordsRead == 0) {
    dialogs_.Message(this, QStringLiteral("Open"),
                     QStringLiteral("%1 holds no temperature records.").arg(name),
                     QStringLiteral("A temperature log has its header on line 1, an empty "
                                    "line 2 and one record on each line after them; this file "
                                    "ends before line 3."));
  }
}

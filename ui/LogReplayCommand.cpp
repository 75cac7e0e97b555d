// The open command: a saved log drawn as the chart's temperature line. From then on this
// run of the program views logs and measures nothing.
#include <stdexcept>

#include "core/LoggerState.h"
#include "files/LogReplay.h"
#include "ui/RS_23.h"
#include "ui/UserDialogs.h"

void TForm1::Otwrz1Click(QObject* /*sender*/) {
  const QString name = dialogs_.ChooseFile(*OpenDialog1);
  if (name.isEmpty()) return;
  // Read first: a file that cannot be opened changes nothing in the window.
  const ReplayResult replay = ReadLogForReplay(name.toStdString());

  LoggerState.LogFileName = name.toStdString();
  chart_->Clear();
  SetCaption(QStringLiteral("Logger.     ") + name);
  OpenComm->setEnabled(false);
  if (replay.recordsRead > 0) chart_->SetBottomAutomatic(true);
  if (replay.titleSet) {
    chart_->SetTitleLine(0, QStringLiteral("Chart from ") +
                                QString::fromLocal8Bit(replay.headerDate) + QStringLiteral("  ") +
                                Edit6->text());
  }
  chart_->AddPoints(replay.xs, replay.ys);
  chart_->Refresh();
  if (replay.haveValue) LoggerState.LastValue = replay.lastValue;
  LoggerState.SampleCount = 0;
  if (!replay.error.empty()) throw std::runtime_error(replay.error);
}

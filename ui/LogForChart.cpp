// Reading a saved log for the chart.
#include "ui/LogForChart.h"

#include <QFile>
#include <cstdint>

#include "chart/LineGaps.h"
#include "chart/ReplayProgress.h"
#include "files/LocaleFormats.h"

LogForChart ReadLogForChart(QWidget* window, const QString& name) {
  const std::string path = QFile::encodeName(name).toStdString();
  LogForChart log;
  {
    TReplayProgress progress(window, name);
    // The points go straight into the chart's form: a long log is held once.
    log.replay = ReadLogForReplay(
        path, log.points,
        [&progress](std::uint64_t done, std::uint64_t size) { return progress.Step(done, size); });
  }
  if (log.replay.cancelled) return log;
  if (!ParseShortDate(log.replay.headerDate, log.dayZero)) log.dayZero = 0.0;
  for (const auto& [index, reading] : log.replay.gapReadings) {
    log.points.KeepText(index,
                        QString::fromLatin1(reading.data(), static_cast<int>(reading.size())));
  }
  log.gapSeconds = ReplayGapThreshold(log.points.MedianStep());
  return log;
}

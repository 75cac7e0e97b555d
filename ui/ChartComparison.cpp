// A second log over the chart.
#include "ui/ChartComparison.h"

#include <QFileDialog>
#include <QFileInfo>
#include <stdexcept>
#include <utility>

#include "chart/ChartReadout.h"
#include "chart/ComparedLine.h"
#include "chart/TemperatureChart.h"
#include "ui/LogForChart.h"
#include "ui/LogReplayTexts.h"
#include "ui/UserDialogs.h"

ChartComparison::ChartComparison(QWidget* window, TemperatureChart& chart, ChartReadout& readout,
                                 UserDialogs& dialogs, std::function<QString()> shownName)
    : window_(window),
      chart_(chart),
      readout_(readout),
      dialogs_(dialogs),
      shownName_(std::move(shownName)),
      dialog_(new QFileDialog(window, QStringLiteral("Compare with a log"))) {
  dialog_->setAcceptMode(QFileDialog::AcceptOpen);
  dialog_->setFileMode(QFileDialog::ExistingFile);
  dialog_->setSizeGripEnabled(true);
}

void ChartComparison::CompareWithLog() {
  const QString name = dialogs_.ChooseFile(*dialog_);
  if (name.isEmpty()) return;
  CompareWith(name);
}

void ChartComparison::CompareWith(const QString& name) {
  LogForChart log = ReadLogForChart(window_, name);
  if (log.replay.cancelled) return;
  // Half a log laid over a whole one would compare what is not there: refused, as opening it
  // would stop.
  if (!log.replay.error.empty()) throw std::runtime_error(log.replay.error);
  if (log.points.Size() == 0) {
    dialogs_.Message(window_, QStringLiteral("Compare with a log"), NoRecordsText(name),
                     NoRecordsDetails());
    return;
  }
  chart_.Compare(std::move(log.points), log.dayZero, log.gapSeconds);
  comparedName_ = QFileInfo(name).fileName();
  comparedPath_ = name;
  laidAgainst_.reset();
  Lay();
}

void ChartComparison::Remove() {
  chart_.RemoveComparison();
  comparedName_.clear();
  laidAgainst_.reset();
  // A measurement to a point of the line taken away measures nothing any more.
  const auto onIt = [](const std::optional<ChartPoint>& mark) {
    return mark && mark->line == ChartLine::Compared;
  };
  if (onIt(readout_.FirstMark()) || onIt(readout_.SecondMark())) readout_.Forget();
  readout_.NameLogs(QString(), QString());
}

bool ChartComparison::Comparing() const { return chart_.Comparison() != nullptr; }

void ChartComparison::Align(ComparisonAlignment alignment) {
  alignment_ = alignment;
  if (!Comparing()) return;
  laidAgainst_.reset();
  Lay();
}

void ChartComparison::Follow() {
  if (!Comparing()) return;
  if (laidAgainst_ != Anchor() || namedShown_ != shownName_()) Lay();
}

DateTime ChartComparison::Anchor() const {
  if (const std::optional<DateTime> first = chart_.FirstTaken()) return *first;
  if (const ComparedLine* compared = chart_.Comparison(); chart_.PointCount() == 0 && compared) {
    // Nothing of the chart's own yet: a measurement waiting for its first reading is laid
    // against the start of its time axis; an empty chart leaves the log at its own time.
    return chart_.BottomAutomatic() ? compared->FirstTaken()
                                    : chart_.BottomMinimum() + chart_.DayZero();
  }
  return 0.0;
}

void ChartComparison::Lay() {
  const ComparedLine* compared = chart_.Comparison();
  if (compared == nullptr) return;
  const DateTime anchor = Anchor();
  if (laidAgainst_ != anchor) {
    chart_.PlaceComparison(ComparisonOffset(alignment_, anchor, compared->FirstTaken()));
    laidAgainst_ = anchor;
  }
  namedShown_ = shownName_();
  chart_.NameLines(namedShown_, Description());
  readout_.NameLogs(namedShown_, comparedName_);
}

QString ChartComparison::ComparedName() const { return Comparing() ? comparedName_ : QString(); }

QString ChartComparison::Description() const {
  const ComparedLine* compared = chart_.Comparison();
  if (compared == nullptr) return QString();
  return comparedName_ + QStringLiteral(", ") + ComparisonPlacement(alignment_, compared->Offset());
}

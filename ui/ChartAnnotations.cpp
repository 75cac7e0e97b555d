// The events file's periods and notes on the chart.
#include "ui/ChartAnnotations.h"

#include <algorithm>
#include <vector>

#include "chart/NoteFlags.h"
#include "chart/TemperatureChart.h"
#include "ui/AlarmLevel.h"
#include "ui/ColourValues.h"

ChartAnnotations::ChartAnnotations(TemperatureChart& chart)
    : chart_(chart), spans_(chart.Plot()), flags_(new NoteFlags(chart)) {}

QColor ChartAnnotations::ColourOf(EventPeriod::Kind kind) {
  // Light enough that the line and the grid read through it.
  const auto alarm = [](AlarmLevel level) {
    QColor colour = ColorFromTColor(AlarmLookOf(level).background);
    colour.setAlpha(45);
    return colour;
  };
  switch (kind) {
    case EventPeriod::Kind::AlarmHigh:
      return alarm(AlarmLevel::High);
    case EventPeriod::Kind::AlarmLow:
      return alarm(AlarmLevel::Low);
    case EventPeriod::Kind::MeterSilent:
      return QColor(128, 128, 128, 50);
    case EventPeriod::Kind::MeterGone:
      return QColor(64, 64, 64, 80);
  }
  return QColor();
}

std::string ChartAnnotations::ShowFor(const std::string& logPath) {
  const std::string failure = annotations_.Load(logPath);
  latest_ = 0.0;
  Redraw();
  return failure;
}

bool ChartAnnotations::HasAny() const {
  return !annotations_.Periods(latest_).empty() || !annotations_.Notes().Notes().empty();
}

void ChartAnnotations::Take(const std::string& line) {
  if (annotations_.Take(line)) Redraw();
}

void ChartAnnotations::ReachTo(DateTime latest) {
  if (latest <= latest_) return;
  latest_ = latest;
  if (annotations_.AnyOpen()) Redraw();
}

void ChartAnnotations::Redraw() {
  // The events file holds the moments things happened; the chart draws a replayed log's
  // points from its day zero.
  const DateTime dayZero = chart_.DayZero();
  // A period still going on lasts to the last reading drawn, or to the latest moment told.
  const DateTime end =
      std::max({latest_, chart_.LastTaken().value_or(latest_), annotations_.LastRecorded()});
  std::vector<ShadedSpan> spans;
  for (const EventPeriod& period : annotations_.Periods(end)) {
    spans.push_back({period.from - dayZero, period.to - dayZero, ColourOf(period.kind)});
  }
  spans_.Show(spans);
  std::vector<ChartNote> notes;
  for (const Note& note : annotations_.Notes().Notes()) {
    notes.push_back({note.number, note.at - dayZero, QString::fromStdString(note.text)});
  }
  flags_->Show(notes);
}

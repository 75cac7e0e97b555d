// The status line's facts, gathered from the session, the log, the title's words and the
// publisher, and shown every second.
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "core/Clock.h"
#include "core/LoggerState.h"
#include "ui/ChartAnnotations.h"
#include "ui/PublishingLink.h"
#include "ui/RS_23.h"
#include "ui/ShownLogSeal.h"
#include "ui/StatusLine.h"

// Shows once a second what the logger is doing. Each tick of the timer calls ShowStatus, which has
// CurrentStatus take a fresh snapshot and hands its text and its staleness to the line.
// CurrentStatus changes nothing: it fills the facts that suit the session's state and leaves the
// others at their defaults.
void TForm1::CreateStatusLine() {
  statusLine_ = new StatusLine(statusBar());
  auto* every = new QTimer(this);
  every->setInterval(1000);
  connect(every, &QTimer::timeout, this, [this] {
    ShowStatus();
    // A silence still going on grows on the chart while no reading comes.
    const MeasurementState state = session_.State();
    // While Holding, the annotations are not stretched; only Measuring moves them on to the
    // present.
    if (state == MeasurementState::Measuring) annotations_->ReachTo(clock_.Now());
  });
  every->start();
  ShowStatus();
}

StatusFacts TForm1::CurrentStatus() const {
  StatusFacts facts;
  facts.state = session_.State();
  switch (facts.state) {
    case MeasurementState::Idle:
      facts.replay = replaying_;
      if (replaying_) {
        facts.replayedLog =
            QFileInfo(QFile::decodeName(LoggerState.LogFileName.c_str())).fileName();
        facts.points = chart_->PointCount();
        facts.seal = shownSeal_->Words();
        facts.sealMessage = shownSeal_->Message();
        // A replay returns here, so its facts never include the publisher's; an idle window
        // without one goes on to them.
        return facts;
      }
      break;
    case MeasurementState::Found:
      // At rest: the scan's findings are the window's to read.
      facts.model = QString::fromStdString(LoggerState.ModelName);
      facts.port = QString::fromStdString(LoggerState.PortName);
      break;
    case MeasurementState::Measuring:
    case MeasurementState::Holding: {
      facts.model = QString::fromStdString(meterModel_);
      facts.port = QString::fromStdString(meterPort_);
      const DateTime now = clock_.Now();
      facts.readings = LoggerState.SampleCount.load();
      // Date-times count in days, so a start 0.25 before now gives 21600 seconds. A clock set back
      // would make the difference negative; it is shown as 0.
      facts.measuringSeconds = std::max(0.0, (now - session_.MeasureStart()) * 86400.0);
      // Until a reading has set this time, the age is left unset instead of being counted from day
      // zero.
      if (lastReading_ > 0.0) {
        facts.lastReadingSeconds = std::max(0.0, (now - lastReading_) * 86400.0);
      }
      // Uses the same words as the window's title, so the line and the title agree on when a
      // reading is old.
      facts.stale = facts.state == MeasurementState::Holding || !title_.noReplySince.isEmpty() ||
                    !title_.meterGone.isEmpty();
      break;
    }
    case MeasurementState::Scanning:
    case MeasurementState::Ending:
      break;
  }
  if (publishing_) {
    facts.publishing = true;
    facts.broker = publishing_->BrokerText();
    facts.brokerTrouble = title_.publishTrouble;
  }
  return facts;
}

void TForm1::ShowStatus() {
  // Does nothing until CreateStatusLine has made the line.
  if (statusLine_ == nullptr) return;
  const StatusFacts facts = CurrentStatus();
  statusLine_->Show(StatusTextOf(facts), facts.stale);
}

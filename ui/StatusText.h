// What the status line under the chart says: the meter and its port, what the window is doing
// (idle, looking, measuring, held, replaying a log), how many readings and for how long, how
// old the last reading is, and the broker's state while publishing. A plain function of plain
// facts, so every wording is tested without a window.
#pragma once

#include <QString>
#include <cstdint>

#include "core/MeasurementSession.h"

struct StatusFacts {
  MeasurementState state = MeasurementState::Idle;
  bool replay = false;  // at rest with a saved log shown
  QString model;        // the meter's model, once found
  QString port;         // its port
  QString replayedLog;  // the log's file name, while a replay is shown
  int64_t points = 0;   // the replay's points
  QString seal;         // the replayed log's seal in a few words; empty for none
  QString sealMessage;  // what its check found, in full
  int64_t readings = 0;
  double measuringSeconds = 0.0;   // since measuring started
  double lastReadingSeconds = -1;  // the last reading's age; negative before any
  bool stale = false;              // the last reading is no longer live
  bool publishing = false;
  QString broker;         // "mqtt://host:1883"
  QString brokerTrouble;  // empty while readings reach it
};

// The line's parts: the line before the age, the age ("last reading 3 s ago", empty when
// there is none) and what follows it. The age is apart so that it can be dimmed when stale.
// `detail` is not on the line: more than the line has room for (the seal's whole finding),
// for its tooltip.
struct StatusParts {
  QString before;
  QString age;
  QString after;
  QString detail;
  QString Whole() const;
};

StatusParts StatusTextOf(const StatusFacts& facts);

// What the scan's progress box shows for one attempt: the port of the list being tried and the
// pass in its label, and a bar that runs over the ports of both passes.
#pragma once

#include <QString>
#include <optional>

#include "core/Discovery.h"

// The box's label before the first port of the list is tried.
QString ScanProgressStartLabel();

struct ScanProgressStep {
  QString label;
  int value = 0;
  int maximum = 0;
};

// None for port 0 and numbers past the list: they fail at once and mean nothing to the user,
// so the box stays as it was.
std::optional<ScanProgressStep> ScanProgressStepOf(const ScanAttempt& attempt);

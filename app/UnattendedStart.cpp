// The scan and the measuring started without a person.
#include "app/UnattendedStart.h"

#include <cstdio>
#include <cstdlib>

#include "ui/RS_23.h"
#include "ui/UnattendedDialogs.h"

namespace {

constexpr int kRescanMs = 60 * 1000;

// TEMPLOGGER_TEST_RESCAN_MS shortens the minute between scans. It exists for the tests only,
// which cannot wait a minute for a meter to be found again; it is no option for users.
int RescanMs() {
  if (const char* value = std::getenv("TEMPLOGGER_TEST_RESCAN_MS")) {
    const int ms = std::atoi(value);
    if (ms > 0) return ms;
  }
  return kRescanMs;
}

}  // namespace

UnattendedStart::UnattendedStart(TForm1& form, UnattendedDialogs& dialogs, bool measure)
    : form_(form), dialogs_(dialogs), measure_(measure) {
  rescan_.setSingleShot(true);
  rescan_.setInterval(::RescanMs());
  connect(&rescan_, &QTimer::timeout, this, [this] { Step(); });
}

void UnattendedStart::Begin() {
  QTimer::singleShot(0, this, [this] { Step(); });
}

void UnattendedStart::Note(const QString& line) {
  if (dialogs_.Attended()) return;
  noted_ = true;
  form_.NoteUnattended(line);
}

void UnattendedStart::Step() {
  // A person may have pressed the button in the meantime, or opened a saved log.
  if (dialogs_.Attended() || !form_.OpenComm->isEnabled()) return Done();
  if (form_.State() == MeasurementState::Idle) {
    form_.Guarded([this] { form_.OpenCommClick(form_.OpenComm); });
    // Closed, or ended by a signal, while the scan ran: nothing more to start.
    if (!form_.isVisible()) return Done();
  }
  if (form_.State() == MeasurementState::Idle) {
    const QString line = QStringLiteral("no meter found; the next scan is in %1 seconds")
                             .arg((rescan_.interval() + 999) / 1000);
    std::fprintf(stderr, "templogger: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    Note(line);
    rescan_.start();
    return;
  }
  if (measure_ && form_.State() == MeasurementState::Found) {
    form_.Guarded([this] { form_.OpenCommClick(form_.OpenComm); });
  }
  Done();
}

void UnattendedStart::Done() {
  rescan_.stop();
  if (!dialogs_.Attended() && noted_) form_.NoteUnattended({});
  dialogs_.SetAttended(true);
}

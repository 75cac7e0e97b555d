// Progress and cancel of a log replay.
#include "chart/ReplayProgress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

namespace {

// The bar's resolution. Its values start at 1: setting the dialog's minimum again would
// restart the delay before it shows.
constexpr int kSteps = 1000;

}  // namespace

TReplayProgress::TReplayProgress(QWidget* parent, const QString& fileName, int showDelayMs)
    : TReplayProgress(parent, QStringLiteral("Open"),
                      QStringLiteral("Reading %1...").arg(QFileInfo(fileName).fileName()),
                      showDelayMs) {}

TReplayProgress::TReplayProgress(QWidget* parent, const QString& title, const QString& text,
                                 int showDelayMs) {
  dialog_ =
      std::make_unique<QProgressDialog>(text, QStringLiteral("Cancel"), 0, kSteps + 1, parent);
  dialog_->setWindowTitle(title);
  dialog_->setWindowModality(Qt::ApplicationModal);
  dialog_->setMinimumDuration(showDelayMs);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setValue(0);  // starts the delay
}

TReplayProgress::~TReplayProgress() = default;

bool TReplayProgress::Step(std::uint64_t bytesRead, std::uint64_t fileSize) {
  return Advance(bytesRead, fileSize, false);
}

bool TReplayProgress::StepAndWait(std::uint64_t done, std::uint64_t total) {
  return Advance(done, total, true);
}

bool TReplayProgress::Advance(std::uint64_t done, std::uint64_t total, bool wait) {
  if (total > 0) {
    dialog_->setValue(1 + static_cast<int>(std::min(done, total) * kSteps / total));
  }
  // Until the dialog shows, the window is repainted but takes no clicks or keys: they wait
  // for the work to end, so that no second Open or export starts inside this one. Once shown,
  // the dialog is modal and keeps them from the window itself.
  QEventLoop::ProcessEventsFlags flags =
      dialog_->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
  if (wait) flags |= QEventLoop::WaitForMoreEvents;
  QCoreApplication::processEvents(flags);
  return !dialog_->wasCanceled();
}

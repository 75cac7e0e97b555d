// Progress and cancel of a log replay.
#include "ui/ReplayProgress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

namespace {

// The bar's resolution. Its values start at 1: setting the dialog's minimum again would
// restart the delay before it shows.
constexpr int kSteps = 1000;

}  // namespace

TReplayProgress::TReplayProgress(QWidget* parent, const QString& fileName, int showDelayMs) {
  dialog_ = std::make_unique<QProgressDialog>(
      QStringLiteral("Reading %1...").arg(QFileInfo(fileName).fileName()), QStringLiteral("Cancel"),
      0, kSteps + 1, parent);
  dialog_->setWindowTitle(QStringLiteral("Open"));
  dialog_->setWindowModality(Qt::ApplicationModal);
  dialog_->setMinimumDuration(showDelayMs);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setValue(0);  // starts the delay
}

TReplayProgress::~TReplayProgress() = default;

bool TReplayProgress::Step(std::uint64_t bytesRead, std::uint64_t fileSize) {
  if (fileSize > 0) {
    const std::uint64_t done = std::min(bytesRead, fileSize);
    dialog_->setValue(1 + static_cast<int>(done * kSteps / fileSize));
  }
  // Until the dialog shows, the window is repainted but takes no clicks or keys: they wait
  // for the replay to end, so that no second Open starts inside this one. Once shown, the
  // dialog is modal and keeps them from the window itself.
  QCoreApplication::processEvents(dialog_->isVisible() ? QEventLoop::AllEvents
                                                       : QEventLoop::ExcludeUserInputEvents);
  return !dialog_->wasCanceled();
}

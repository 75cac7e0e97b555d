// Progress and cancel of the port scan.
#include "ui/ScanProgress.h"

#include <QCoreApplication>
#include <utility>

#include "chart/TemperatureChart.h"
#include "ui/ScanProgressStep.h"
#include "ui/UserDialogs.h"

namespace {

// Short enough that the window repaints and Cancel answers at once.
constexpr int kSliceMs = 20;

}  // namespace

TScanProgress::TScanProgress(QWidget* parent, std::function<void()> meterFound,
                             TemperatureChart& chart, UserDialogs& dialogs, Clock& clock)
    : parent_(parent),
      meterFound_(std::move(meterFound)),
      chart_(chart),
      dialogs_(dialogs),
      clock_(clock),
      // The bar's length is known at the first port of the list.
      dialog_(std::make_unique<QProgressDialog>(ScanProgressStartLabel(), QStringLiteral("Cancel"),
                                                0, 1, parent)) {
  dialog_->setWindowTitle(QStringLiteral("Connect"));
  dialog_->setWindowModality(Qt::ApplicationModal);
  // Zero shows the box without Qt's usual delay of some seconds.
  dialog_->setMinimumDuration(0);
  // The last port of the second pass fills the bar: with 3 ports its value is 3 + 3 = 6 of 6. With
  // these two left on, the box would reset and hide itself there, while that port is still being
  // tried.
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setValue(0);
}

TScanProgress::~TScanProgress() = default;

bool TScanProgress::Attempting(const ScanAttempt& attempt) {
  if (const std::optional<ScanProgressStep> step = ScanProgressStepOf(attempt)) {
    dialog_->setLabelText(step->label);
    // The maximum goes first, since the range starts as 0 to 1 and a value beyond it would be
    // ignored.
    dialog_->setMaximum(step->maximum);
    dialog_->setValue(step->value);
  }
  // Run even when the box is unchanged, so that a click on Cancel is handled before the answer is
  // read.
  QCoreApplication::processEvents();
  return !dialog_->wasCanceled();
}

bool TScanProgress::Cancelled() { return dialog_->wasCanceled(); }

// Sets the same flag as the button: the next Attempting returns false and a running Sleep ends
// before its next slice.
void TScanProgress::Cancel() { dialog_->cancel(); }

void TScanProgress::ShowMessage(const std::string& title, const std::string& text,
                                const std::string& details) {
  // Hiding is not cancelling, so the scan can go on after the message.
  dialog_->hide();
  dialogs_.Message(parent_, QString::fromStdString(title), QString::fromStdString(text),
                   QString::fromStdString(details));
}

void TScanProgress::MeterFound() { meterFound_(); }

void TScanProgress::SetTimeAxisAutomatic(bool on) { chart_.SetBottomAutomatic(on); }

DateTime TScanProgress::Now() { return clock_.Now(); }

void TScanProgress::Sleep(int milliseconds) {
  // 50 ms is slept as 20, 20 and 10. Only the slept time is counted, so slow event handling makes
  // the whole wait longer; zero or less returns at once.
  for (int left = milliseconds; left > 0 && !dialog_->wasCanceled(); left -= kSliceMs) {
    clock_.Sleep(std::min(left, kSliceMs));
    QCoreApplication::processEvents();
  }
}

void TScanProgress::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                              int milliseconds, const std::function<bool()>& wake) {
  clock_.WaitUntil(lock, cv, milliseconds, wake);
}

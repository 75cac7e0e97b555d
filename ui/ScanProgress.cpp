// Progress and cancel of the port scan.
#include "ui/ScanProgress.h"

#include <QCoreApplication>

#include "ui/RS_23.h"
#include "ui/UserDialogs.h"

namespace {

// Short enough that the window repaints and Cancel answers at once.
constexpr int kSliceMs = 20;

}  // namespace

TScanProgress::TScanProgress(TForm1& form, Clock& clock)
    : form_(form),
      clock_(clock),
      // The bar's length is known at the first port of the list.
      dialog_(std::make_unique<QProgressDialog>(QStringLiteral("Looking for the meter..."),
                                                QStringLiteral("Cancel"), 0, 1, &form)) {
  dialog_->setWindowTitle(QStringLiteral("Connect"));
  dialog_->setWindowModality(Qt::ApplicationModal);
  dialog_->setMinimumDuration(0);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setValue(0);
}

TScanProgress::~TScanProgress() = default;

bool TScanProgress::Attempting(const ScanAttempt& attempt) {
  // Port 0 and numbers past the list fail at once and mean nothing to the user.
  if (attempt.Listed()) {
    dialog_->setLabelText(
        QStringLiteral("Looking for the meter...\n%1, port %2 of %3, %4 pass")
            .arg(QString::fromStdString(attempt.portName))
            .arg(attempt.port)
            .arg(attempt.portCount)
            .arg(attempt.pass == 1 ? QStringLiteral("first") : QStringLiteral("second")));
    dialog_->setMaximum(2 * attempt.portCount);
    dialog_->setValue((attempt.pass - 1) * attempt.portCount + attempt.port);
  }
  QCoreApplication::processEvents();
  return !dialog_->wasCanceled();
}

bool TScanProgress::Cancelled() { return dialog_->wasCanceled(); }

void TScanProgress::Cancel() { dialog_->cancel(); }

void TScanProgress::ShowMessage(const std::string& title, const std::string& text,
                                const std::string& details) {
  dialog_->hide();
  form_.Dialogs().Message(&form_, QString::fromStdString(title), QString::fromStdString(text),
                          QString::fromStdString(details));
}

void TScanProgress::SetConnectionCaption(const std::string& caption) {
  form_.OpenComm->setText(QString::fromStdString(caption));
}

void TScanProgress::SetTimeAxisAutomatic(bool on) { form_.Chart().SetBottomAutomatic(on); }

DateTime TScanProgress::Now() { return clock_.Now(); }

void TScanProgress::Sleep(int milliseconds) {
  for (int left = milliseconds; left > 0 && !dialog_->wasCanceled(); left -= kSliceMs) {
    clock_.Sleep(std::min(left, kSliceMs));
    QCoreApplication::processEvents();
  }
}

void TScanProgress::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                              int milliseconds, const std::function<bool()>& wake) {
  clock_.WaitUntil(lock, cv, milliseconds, wake);
}

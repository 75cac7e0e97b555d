// The seal of the log the window shows: checked on a thread of its own once the log is
// replayed, and said in a few words after the replay's text in the status line ("sealed,
// intact", "altered at record 12"), with the check's whole finding a hover away. A log
// without a seal says nothing of it. The check's finding reaches the window through an
// eventfd it watches; one that comes for a log no longer shown is let go.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "core/SealCheckThread.h"

class QSocketNotifier;

class ShownLogSeal : public QObject {
 public:
  // `changed` is called on the window's thread whenever the words change.
  ShownLogSeal(QObject* parent, std::function<void()> changed, SealCheckThread::Check check = {});
  ~ShownLogSeal() override;

  // Checks the log now shown at `logPath`; what was said of another log is over.
  void Check(const std::string& logPath);
  // No log of ours is shown any more (a measurement starts): nothing is said, and a check
  // under way is let go.
  void Drop();
  bool Checking() const { return thread_->Checking(); }

  // The status line's words ("sealed, intact"), empty for an unsealed log or while checking.
  const QString& Words() const { return words_; }
  // The check's whole finding, for the line's tooltip; empty when the words are.
  const QString& Message() const { return message_; }

 private:
  void Take();
  void Say(const QString& words, const QString& message);

  std::unique_ptr<SealCheckThread> thread_;
  QSocketNotifier* notifier_;
  std::function<void()> changed_;
  QString words_;
  QString message_;
};

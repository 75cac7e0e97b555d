// The seal of the log shown, for the status line.
#include "ui/ShownLogSeal.h"

#include <QSocketNotifier>
#include <utility>

ShownLogSeal::ShownLogSeal(QObject* parent, std::function<void()> changed,
                           SealCheckThread::Check check)
    : QObject(parent),
      thread_(std::make_unique<SealCheckThread>(std::move(check))),
      notifier_(new QSocketNotifier(thread_->WakeFd(), QSocketNotifier::Read, this)),
      changed_(std::move(changed)) {
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Take(); });
}

// The notifier goes before the thread's eventfd is closed.
ShownLogSeal::~ShownLogSeal() { delete notifier_; }

void ShownLogSeal::Check(const std::string& logPath) {
  thread_->Start(logPath);
  Say(QString(), QString());
}

void ShownLogSeal::Drop() {
  thread_->Drop();
  Say(QString(), QString());
}

void ShownLogSeal::Take() {
  const std::optional<SealFinding> finding = thread_->Take();
  if (!finding) return;
  const SealCheck& check = finding->check;
  // Intact, altered, or a seal that is not this log's: said. No seal: nothing, as before
  // logs were sealed.
  const QString words = QString::fromStdString(ShortSealText(check));
  Say(words, words.isEmpty() ? QString() : QString::fromStdString(check.message));
}

void ShownLogSeal::Say(const QString& words, const QString& message) {
  if (words == words_ && message == message_) return;
  words_ = words;
  message_ = message;
  if (changed_) changed_();
}

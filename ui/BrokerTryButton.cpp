// Trying the broker from the Options dialog.
#include "ui/BrokerTryButton.h"

#include <QLabel>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <exception>

#include "publish/BrokerTry.h"
#include "ui/UnbrokenAddresses.h"

BrokerTryButton::BrokerTryButton(QWidget* parent,
                                 std::function<std::optional<PublishSettings>()> typed,
                                 std::function<void()> said)
    : QObject(parent),
      button_(new QPushButton(QStringLiteral("T&ry the broker"), parent)),
      said_(new QLabel(parent)),
      typed_(std::move(typed)),
      onSaid_(std::move(said)),
      deadline_(new QTimer(this)) {
  // Enter in a field is OK, never a try.
  button_->setAutoDefault(false);
  button_->setToolTip(
      QStringLiteral("Connects once with the broker, CA file, user and password typed here"));
  said_->setTextFormat(Qt::PlainText);
  said_->setWordWrap(true);
  said_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  connect(button_, &QPushButton::clicked, this, [this] { Start(); });
  deadline_->setSingleShot(true);
  connect(deadline_, &QTimer::timeout, this, [this] {
    if (!Trying()) return;
    Abandon();
    Say(noAnswer_, true);
  });
  SetBrokerNamed(false);
}

// The button may be gone already (its parent deletes its children in any order): only the
// try is let go of.
BrokerTryButton::~BrokerTryButton() { LetGo(); }

void BrokerTryButton::SetBrokerNamed(bool named) {
  named_ = named;
  button_->setEnabled(named_ && !Trying());
}

void BrokerTryButton::Start() {
  if (Trying()) return;
  std::optional<PublishSettings> settings = typed_();
  if (!settings) return;
  settings->connectTimeoutMs = timeoutMs_;
  const std::string trying = "Trying " + settings->broker.Text() + "…";
  noAnswer_ = NoAnswer(settings->broker, timeoutMs_);
  try {
    attempt_ = std::make_unique<BrokerTry>(std::move(*settings));
  } catch (const std::exception& e) {
    Say(std::string("Not tried: ") + e.what(), true);
    return;
  }
  done_ = new QSocketNotifier(attempt_->DoneFd(), QSocketNotifier::Read, this);
  connect(done_, &QSocketNotifier::activated, this, [this] { Finish(); });
  // The thread says "no answer" itself once connected; a lookup that hangs it longer (a
  // resolver that is away) is cut short here, a moment later.
  deadline_->start(timeoutMs_ + 1000);
  button_->setEnabled(false);
  Say(trying, false);
}

void BrokerTryButton::Finish() {
  if (!attempt_) return;
  const std::optional<BrokerTryOutcome> outcome = attempt_->Outcome();
  if (!outcome) return;
  Abandon();
  Say(outcome->message, !outcome->reached);
}

void BrokerTryButton::Abandon() {
  LetGo();
  button_->setEnabled(named_);
}

void BrokerTryButton::LetGo() {
  if (done_ != nullptr) {
    // Not deleted here: this may run from its own signal.
    done_->setEnabled(false);
    done_->deleteLater();
    done_ = nullptr;
  }
  deadline_->stop();
  attempt_.reset();
}

void BrokerTryButton::Say(const std::string& text, bool failed) {
  said_->setText(WithUnbrokenAddresses(text));
  // Red as the problems under the fields, when the broker was not reached.
  said_->setStyleSheet(failed ? QStringLiteral("color: #d33c3c") : QString());
  if (onSaid_) onSaid_();
}

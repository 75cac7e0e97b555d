// The Options dialog's "Try the broker": a button beside the broker's address and a line under
// it that says what came of one connection made with what is typed. The try runs on a thread
// of its own (publish/BrokerTry.h) and the window hears of its end on an eventfd, never from
// that thread; a dialog closed meanwhile abandons it.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "publish/PublishSettings.h"

class BrokerTry;
class QLabel;
class QPushButton;
class QSocketNotifier;
class QTimer;

class BrokerTryButton : public QObject {
 public:
  // How long a broker is given to answer.
  static constexpr int kTimeoutMs = 10000;

  // `typed` gives the settings to try, or nothing when what is typed cannot be used (it has
  // said why); `said` is called whenever the line under the button changes.
  BrokerTryButton(QWidget* parent, std::function<std::optional<PublishSettings>()> typed,
                  std::function<void()> said);
  ~BrokerTryButton() override;

  QPushButton* Button() const { return button_; }
  // What came of the last try, or that one is under way; empty before the first.
  QLabel* Said() const { return said_; }
  bool Trying() const { return attempt_ != nullptr; }

  // The broker named (or not) in the field: the button is for a broker to try.
  void SetBrokerNamed(bool named);
  // Gives the broker `ms` to answer from now on.
  void SetTimeoutMs(int ms) { timeoutMs_ = ms; }
  // Lets go of a try under way, untold; what it would have said is not waited for.
  void Abandon();

 private:
  void Start();
  void Finish();
  void Say(const std::string& text, bool failed);
  // The try and what watches it, gone; the button left as it is.
  void LetGo();

  QPushButton* button_;
  QLabel* said_;
  std::function<std::optional<PublishSettings>()> typed_;
  std::function<void()> onSaid_;
  std::unique_ptr<BrokerTry> attempt_;
  QSocketNotifier* done_ = nullptr;
  // Ends a try whose host name is still being looked up when the broker's time is up.
  QTimer* deadline_;
  std::string noAnswer_;
  bool named_ = false;
  int timeoutMs_ = kTimeoutMs;
};

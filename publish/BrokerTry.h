// One try of a broker, as the Options dialog's "Try the broker" makes it: connect with the
// settings typed, wait for the broker's answer, leave at once, and say in the user's words
// what happened. It runs on a thread of its own, so that a slow lookup or a broker that never
// answers cannot freeze the window; the outcome is handed over under a mutex and announced on
// an eventfd the window watches.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "publish/PublishSettings.h"

struct BrokerTryOutcome {
  bool reached = false;
  // "Reached mqtt://host:1883 in 35 ms", "Not reached mqtt://host:1883: connection refused",
  // "No answer from host:1883 within 10 s". Never a password.
  std::string message;
};

// "No answer from host:1883 within 10 s".
std::string NoAnswer(const BrokerAddress& broker, int timeoutMs);

class BrokerTry {
 public:
  // Starts trying `settings.broker` at once, with its CA file and credentials; the broker is
  // given `settings.connectTimeoutMs` to answer once its name is looked up. Throws when the
  // system has no thread or descriptor left for it.
  explicit BrokerTry(PublishSettings settings);
  // Abandons a try still under way without waiting for it: its thread leaves the broker at
  // its next step and tells no one. A host name still being looked up holds the thread, never
  // the caller.
  ~BrokerTry();
  BrokerTry(const BrokerTry&) = delete;
  BrokerTry& operator=(const BrokerTry&) = delete;

  // Readable once the outcome is known.
  int DoneFd() const;
  // The outcome, once known.
  std::optional<BrokerTryOutcome> Outcome() const;

 private:
  struct Shared;
  // Shared with the try's thread, which may outlive this object.
  std::shared_ptr<Shared> shared_;
};

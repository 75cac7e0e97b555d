// Trying a broker once, on a thread of its own.
#include "publish/BrokerTry.h"

#include <mosquitto.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

#include "base/QuotedText.h"
#include "core/WakeChannel.h"
#include "publish/ClientId.h"
#include "publish/MqttSession.h"

struct BrokerTry::Shared {
  std::mutex mutex;
  std::optional<BrokerTryOutcome> outcome;
  WakeChannel done{"broker try's"};
  // Woken when the try is abandoned: the session's waits end at once.
  WakeChannel abandon{"broker try's abandon"};
  std::atomic<bool> abandoned{false};
};

namespace {

using TryClock = std::chrono::steady_clock;

// "10 s", or "250 ms" for a wait that is no whole number of seconds.
std::string Duration(int ms) {
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// The library's messages begin with a capital ("Connection refused"); after a colon they read
// as the rest of the sentence. An initialism ("TLS") is left as it is.
std::string AfterColon(std::string why) {
  if (why.size() > 1 && why[0] >= 'A' && why[0] <= 'Z' && why[1] >= 'a' && why[1] <= 'z') {
    why[0] = static_cast<char>(why[0] - 'A' + 'a');
  }
  return why;
}

// Why a connection ended, as a try says it: the library's word for a failed TLS handshake says
// nothing of what to look at.
std::string TryWhy(const PublishSettings& settings, const std::string& why) {
  std::string tlsError = mosquitto_strerror(MOSQ_ERR_TLS);
  if (!tlsError.empty() && tlsError.back() == '.') tlsError.pop_back();
  if (settings.broker.tls && why == tlsError) {
    return "the TLS handshake failed (does the port take TLS, and is the broker's certificate "
           "signed by " +
           (settings.caFile.empty() ? std::string("a CA the system trusts")
                                    : "the CA file " + Quoted(settings.caFile)) +
           "?)";
  }
  return AfterColon(why);
}

// Why the broker's host cannot be reached by name; nothing when it can. Looked up here, before
// the library does, because the library says only "Lookup error".
std::optional<std::string> LookupProblem(const BrokerAddress& broker) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc =
      getaddrinfo(broker.host.c_str(), std::to_string(broker.port).c_str(), &hints, &found);
  if (rc == 0) {
    freeaddrinfo(found);
    return std::nullopt;
  }
  if (rc == EAI_AGAIN) {
    return "the host " + Quoted(broker.host) +
           " could not be looked up now (is the network up?): " + AfterColon(gai_strerror(rc));
  }
  return "the host " + Quoted(broker.host) + " is unknown (" + AfterColon(gai_strerror(rc)) + ")";
}

// The try itself; gives up at once, with no outcome, once `abandoned` (woken on `abandonFd`).
BrokerTryOutcome Try(const PublishSettings& settings, const std::atomic<bool>& abandoned,
                     int abandonFd) {
  const std::string address = settings.broker.Text();
  const std::string notReached = "Not reached " + address + ": ";
  if (auto why = LookupProblem(settings.broker)) return {false, notReached + *why};

  static std::atomic<uint32_t> tries{0};
  const std::string clientId =
      ShortClientId(static_cast<long>(getpid()), std::random_device()() + tries++);
  // No will and no handlers: a try publishes nothing.
  MqttSession session(settings, clientId, std::string(), std::string(), {});
  const auto start = TryClock::now();
  if (std::string why = session.Connect(); !why.empty()) {
    return {false, notReached + TryWhy(settings, why)};
  }
  const auto deadline = start + std::chrono::milliseconds(settings.connectTimeoutMs);
  for (;;) {
    if (abandoned) return {};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TryClock::now()).count();
    const std::string why =
        session.Pump(abandonFd, static_cast<int>(std::clamp<long long>(left, 0, 100)));
    if (session.Accepted()) {
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(session.AcceptedAt() - start)
              .count();
      // A goodbye, so that the broker logs a client that left, not one that was lost.
      session.Disconnect(200);
      return {true, "Reached " + address + " in " + std::to_string(ms) + " ms"};
    }
    if (!why.empty()) return {false, notReached + TryWhy(settings, why)};
    if (TryClock::now() >= deadline)
      return {false, NoAnswer(settings.broker, settings.connectTimeoutMs)};
  }
}

}  // namespace

std::string NoAnswer(const BrokerAddress& broker, int timeoutMs) {
  const std::string address = broker.Text();
  return "No answer from " + address.substr(address.find("://") + 3) + " within " +
         Duration(timeoutMs);
}

BrokerTry::BrokerTry(PublishSettings settings) : shared_(std::make_shared<Shared>()) {
  // The thread holds the shared part for itself: whoever started the try may be gone before it
  // ends.
  std::thread([shared = shared_, settings = std::move(settings)] {
    BrokerTryOutcome outcome = Try(settings, shared->abandoned, shared->abandon.Fd());
    if (shared->abandoned) return;
    {
      const std::lock_guard lock(shared->mutex);
      shared->outcome = std::move(outcome);
    }
    shared->done.Wake();
  }).detach();
}

BrokerTry::~BrokerTry() {
  shared_->abandoned = true;
  shared_->abandon.Wake();
}

int BrokerTry::DoneFd() const { return shared_->done.Fd(); }

std::optional<BrokerTryOutcome> BrokerTry::Outcome() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->outcome;
}

// A libmosquitto connection on an outside loop, behind a relay.
#include "publish/MqttSession.h"

#include <mosquitto.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

// The broker hears from us at least this often; a broker that stops answering is found out
// within half as long again. Longer than the publisher's wait for a connection to be answered,
// which has a word of its own.
constexpr int kKeepAliveSeconds = 15;

// What a broker may send the logger: a TLS handshake's certificates and tickets, then a few
// dozen bytes for each message sent (its acknowledgement, in a TLS record) and for each
// keep-alive (the answer to a ping). Generous: nothing a working broker sends comes near it.
constexpr uint64_t kHandshakeBytes = 64 * 1024;
constexpr uint64_t kBytesPerExchange = 64;

// The first byte of a CONNACK, the answer every MQTT 3.1.1 broker gives a connection first.
constexpr int kConnack = 0x20;

const char* const kNotMqtt = "what the broker sent is not MQTT";
const char* const kCredentials =
    "; the user name and password come from TEMPLOGGER_MQTT_USER and TEMPLOGGER_MQTT_PASSWORD "
    "or the options file";

}  // namespace

MqttSession::MqttSession(const PublishSettings& settings, const std::string& clientId,
                         const std::string& willTopic, const std::string& willPayload,
                         Handlers handlers)
    : settings_(settings), clientId_(clientId), handlers_(std::move(handlers)) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { mosquitto_lib_init(); });
  mosq_ = mosquitto_new(clientId.c_str(), true, this);
  if (mosq_ == nullptr) {
    setupError_ = "out of memory";
    return;
  }
  mosquitto_connect_callback_set(mosq_, &MqttSession::OnConnect);
  mosquitto_publish_callback_set(mosq_, &MqttSession::OnPublish);
  // The publisher keeps its own window of messages in flight.
  mosquitto_max_inflight_messages_set(mosq_, 0);
  // No will for a connection that stands for no meter (a try of the broker).
  int rc = willTopic.empty()
               ? MOSQ_ERR_SUCCESS
               : mosquitto_will_set(mosq_, willTopic.c_str(), static_cast<int>(willPayload.size()),
                                    willPayload.data(), 1, true);
  if (rc == MOSQ_ERR_SUCCESS && !settings.user.empty()) {
    rc = mosquitto_username_pw_set(mosq_, settings.user.c_str(),
                                   settings.password.empty() ? nullptr : settings.password.c_str());
  }
  if (rc == MOSQ_ERR_SUCCESS && settings.broker.tls) {
    if (settings.caFile.empty()) {
      rc = mosquitto_int_option(mosq_, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    } else {
      rc = mosquitto_tls_set(mosq_, settings.caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
    }
  }
  if (rc != MOSQ_ERR_SUCCESS) setupError_ = Why(rc);
}

// The library lets go of its end of the relay's pair before the relay closes its own, so that
// the library never writes into a pair with no reader.
MqttSession::~MqttSession() {
  if (mosq_ != nullptr) mosquitto_destroy(mosq_);
}

std::string MqttSession::Connect() {
  if (!setupError_.empty()) return setupError_;
  errno = 0;
  const int rc = mosquitto_connect_async(mosq_, settings_.broker.host.c_str(),
                                         settings_.broker.port, kKeepAliveSeconds);
  if (rc != MOSQ_ERR_SUCCESS) return Why(rc);
  connectedAt_ = Clock::now();
  return relay_.Insert(mosquitto_socket(mosq_));
}

std::string MqttSession::Pump(int wakeFd, int timeoutMs) {
  if (!ended_.empty()) return ended_;
  if (mosquitto_socket(mosq_) < 0) return "the connection was closed";
  int rc = MOSQ_ERR_SUCCESS;
  errno = 0;
  if (mosquitto_want_write(mosq_)) rc = mosquitto_loop_write(mosq_, 1);
  if (rc != MOSQ_ERR_SUCCESS) return Why(rc);
  if (std::string why = relay_.Carry(Allowance()); !why.empty()) return why;

  pollfd fds[2] = {{relay_.BrokerFd(), relay_.BrokerEvents(), 0}, {wakeFd, POLLIN, 0}};
  if (poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs) < 0 && errno != EINTR) return strerror(errno);
  if (std::string why = relay_.Carry(Allowance()); !why.empty()) return why;
  // A broker's first byte tells whether it speaks MQTT at all; under TLS the first bytes are
  // the handshake's, and the library judges what comes after.
  if (!settings_.broker.tls && relay_.FirstByte() >= 0 && relay_.FirstByte() != kConnack) {
    return std::string(kNotMqtt) + " (is the address an MQTT broker's?)";
  }

  // The library tells a broker that closed in the middle of a packet only by an errno left
  // at 0.
  errno = 0;
  rc = mosquitto_loop_read(mosq_, 1);
  if (!ended_.empty()) return ended_;
  if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_loop_misc(mosq_);
  if (rc != MOSQ_ERR_SUCCESS) return Why(rc);
  // What the library wrote meanwhile (a handshake's next step, a ping) goes out at once.
  if (std::string why = relay_.Carry(Allowance()); !why.empty()) return why;

  // A broker can swallow the acknowledgements into a packet it never finishes: the library
  // would wait for the rest for ever, taking every byte as a sign of life.
  if (unacknowledged_ > 0 &&
      Clock::now() - waitingSince_ > std::chrono::milliseconds(settings_.connectTimeoutMs)) {
    return "no acknowledgement from the broker within " +
           std::to_string(settings_.connectTimeoutMs) + " ms of sending";
  }
  return {};
}

int MqttSession::Publish(const std::string& topic, const std::string& payload, bool retain) {
  int mid = -1;
  const int rc = mosquitto_publish(mosq_, &mid, topic.c_str(), static_cast<int>(payload.size()),
                                   payload.data(), 1, retain);
  if (rc != MOSQ_ERR_SUCCESS) return -1;
  ++published_;
  if (unacknowledged_++ == 0) waitingSince_ = Clock::now();
  return mid;
}

void MqttSession::Disconnect(int timeoutMs) {
  mosquitto_disconnect(mosq_);
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while ((mosquitto_want_write(mosq_) || !relay_.Flushed()) && Clock::now() < end) {
    if (!Pump(-1, 50).empty()) break;
  }
}

uint64_t MqttSession::Allowance() const {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - connectedAt_).count();
  const uint64_t keepAlives = static_cast<uint64_t>(seconds / kKeepAliveSeconds) + 1;
  return kHandshakeBytes + kBytesPerExchange * (published_ + keepAlives);
}

std::string MqttSession::Why(int rc) const {
  // A write the library made before the relay was in place can meet a broker already gone.
  if (rc == MOSQ_ERR_ERRNO && (errno == EPIPE || errno == ECONNRESET)) rc = MOSQ_ERR_CONN_LOST;
  switch (rc) {
    case MOSQ_ERR_CONN_LOST:
      // Accepted, and gone before a single acknowledgement: no broker that works.
      return accepted_ && !acknowledgedAny_
                 ? "the broker closed the connection just after accepting it (its log may say why)"
                 : "the broker closed the connection";
    case MOSQ_ERR_ERRNO:
      if (errno == 0) return "the broker closed the connection in the middle of a message";
      return strerror(errno);
    case MOSQ_ERR_KEEPALIVE:
      return "the broker stopped answering";
    case MOSQ_ERR_PROTOCOL:
    case MOSQ_ERR_MALFORMED_PACKET:
    case MOSQ_ERR_MALFORMED_UTF8:
    case MOSQ_ERR_DUPLICATE_PROPERTY:
    case MOSQ_ERR_NOT_SUPPORTED:
    case MOSQ_ERR_PAYLOAD_SIZE:
    case MOSQ_ERR_OVERSIZE_PACKET:
      return kNotMqtt;
    default:
      break;
  }
  std::string why = mosquitto_strerror(rc);
  if (!why.empty() && why.back() == '.') why.pop_back();
  // Never "Success" or nothing for a connection that has failed.
  if (why.empty() || why == "Success" || why == "No error") {
    why = "the connection failed (libmosquitto's code " + std::to_string(rc) + ")";
  }
  return why;
}

std::string MqttSession::Refusal(int code) const {
  switch (code) {
    case 1:
      return "the broker refused the connection: it does not speak MQTT 3.1.1, the logger's "
             "version";
    case 2:
      return "the broker rejected the client id " + clientId_;
    case 3:
      return "the broker refused the connection: its MQTT service is unavailable";
    case 4:
      return std::string("the broker refused the connection: wrong user name or password") +
             kCredentials;
    case 5:
      return std::string("the broker refused the connection: not authorised") + kCredentials;
    default:
      return "the broker refused the connection with a code MQTT 3.1.1 has not (" +
             std::to_string(code) + "): " + kNotMqtt;
  }
}

void MqttSession::OnConnect(mosquitto*, void* self, int rc) {
  auto& session = *static_cast<MqttSession*>(self);
  if (session.accepted_) {
    // A connection is answered once; a second answer is noise that happened to look like one.
    if (session.ended_.empty()) session.ended_ = std::string(kNotMqtt) + " (a second CONNACK)";
  } else if (rc == 0) {
    session.accepted_ = true;
    session.acceptedAt_ = Clock::now();
    if (session.handlers_.connected) session.handlers_.connected();
  } else {
    session.idRejected_ = rc == 2;
    session.ended_ = session.Refusal(rc);
  }
}

void MqttSession::OnPublish(mosquitto*, void* self, int mid) {
  auto& session = *static_cast<MqttSession*>(self);
  session.acknowledgedAny_ = true;
  if (session.unacknowledged_ > 0) --session.unacknowledged_;
  session.waitingSince_ = Clock::now();
  if (session.handlers_.acknowledged) session.handlers_.acknowledged(mid);
}

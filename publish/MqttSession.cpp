// A libmosquitto connection on an outside loop.
#include "publish/MqttSession.h"

#include <mosquitto.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

namespace {

// The broker hears from us at least this often; a broker that stops answering is found out
// within half as long again. Longer than the publisher's wait for a connection to be answered,
// which has a word of its own.
constexpr int kKeepAliveSeconds = 15;

// The library's words for `rc`, without their full stop, as our messages go on after them.
std::string Why(int rc) {
  if (rc == MOSQ_ERR_ERRNO) return strerror(errno);
  if (rc == MOSQ_ERR_KEEPALIVE) return "the broker stopped answering";
  std::string why = mosquitto_strerror(rc);
  if (!why.empty() && why.back() == '.') why.pop_back();
  return why;
}

}  // namespace

MqttSession::MqttSession(const PublishSettings& settings, const std::string& clientId,
                         const std::string& willTopic, const std::string& willPayload,
                         Handlers handlers)
    : settings_(settings), handlers_(std::move(handlers)) {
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
  int rc = mosquitto_will_set(mosq_, willTopic.c_str(), static_cast<int>(willPayload.size()),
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

MqttSession::~MqttSession() {
  if (mosq_ != nullptr) mosquitto_destroy(mosq_);
}

std::string MqttSession::Connect() {
  if (!setupError_.empty()) return setupError_;
  const int rc = mosquitto_connect_async(mosq_, settings_.broker.host.c_str(),
                                         settings_.broker.port, kKeepAliveSeconds);
  return rc == MOSQ_ERR_SUCCESS ? std::string() : Why(rc);
}

std::string MqttSession::Pump(int wakeFd, int timeoutMs) {
  const int socket = mosquitto_socket(mosq_);
  if (socket < 0) return "the connection was closed";
  pollfd fds[2] = {
      {socket, static_cast<short>(POLLIN | (mosquitto_want_write(mosq_) ? POLLOUT : 0)), 0},
      {wakeFd, POLLIN, 0}};
  if (poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs) < 0 && errno != EINTR) return strerror(errno);
  int rc = MOSQ_ERR_SUCCESS;
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) rc = mosquitto_loop_read(mosq_, 1);
  if (rc == MOSQ_ERR_SUCCESS && (fds[0].revents & POLLOUT)) rc = mosquitto_loop_write(mosq_, 1);
  if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_loop_misc(mosq_);
  if (rc == MOSQ_ERR_SUCCESS) return {};
  return rc == MOSQ_ERR_CONN_LOST ? std::string("the broker closed the connection") : Why(rc);
}

int MqttSession::Publish(const std::string& topic, const std::string& payload, bool retain) {
  int mid = -1;
  const int rc = mosquitto_publish(mosq_, &mid, topic.c_str(), static_cast<int>(payload.size()),
                                   payload.data(), 1, retain);
  return rc == MOSQ_ERR_SUCCESS ? mid : -1;
}

void MqttSession::Disconnect(int timeoutMs) {
  mosquitto_disconnect(mosq_);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (mosquitto_want_write(mosq_) && std::chrono::steady_clock::now() < end) {
    if (!Pump(-1, 50).empty()) break;
  }
}

void MqttSession::OnConnect(mosquitto*, void* self, int rc) {
  auto& session = *static_cast<MqttSession*>(self);
  if (rc == 0) {
    if (session.handlers_.connected) session.handlers_.connected();
  } else if (session.handlers_.refused) {
    session.handlers_.refused(mosquitto_connack_string(rc));
  }
}

void MqttSession::OnPublish(mosquitto*, void* self, int mid) {
  auto& session = *static_cast<MqttSession*>(self);
  if (session.handlers_.acknowledged) session.handlers_.acknowledged(mid);
}

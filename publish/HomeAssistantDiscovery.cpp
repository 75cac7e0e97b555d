// Writing the discovery message for Home Assistant.
#include "publish/HomeAssistantDiscovery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// An id Home Assistant accepts in a topic and as a unique id: letters, digits, '_' and '-'.
std::string IdOf(const std::string& text) {
  std::string id;
  for (const char c : text) {
    // Tested byte by byte, so a letter outside ASCII, several bytes in UTF-8, becomes as many
    // underscores.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    id += plain ? c : '_';
  }
  return id;
}

}  // namespace

DiscoveryMessage HomeAssistantDiscovery(const std::string& prefix, const std::string& meter,
                                        const MqttTopics& topics, const std::string& model,
                                        const std::string& unit) {
  // One id serves the topic, the unique id and the device, so a changed prefix or meter name
  // appears as a new sensor. A '/' must go, as it would add a topic level: "lab/a" with "ttyUSB0"
  // gives "lab_a_ttyUSB0".
  const std::string id = IdOf(prefix + "_" + meter);
  const QString qid = QString::fromStdString(id);
  const QJsonObject device{
      {QStringLiteral("identifiers"), QJsonArray{qid}},
      {QStringLiteral("name"), QString::fromStdString("Temperature logger " + meter)},
      {QStringLiteral("model"), QString::fromStdString(model)}};
  // The state topic is named twice: the template takes `value` from its JSON as the reading, and
  // the other fields become attributes. "online" and "offline" must stay the words MqttPublisher
  // sends to the status topic, its will included, or availability is not followed.
  const QJsonObject config{
      {QStringLiteral("name"), QStringLiteral("Temperature")},
      {QStringLiteral("unique_id"), qid},
      {QStringLiteral("state_topic"), QString::fromStdString(topics.state)},
      {QStringLiteral("value_template"), QStringLiteral("{{ value_json.value }}")},
      {QStringLiteral("json_attributes_topic"), QString::fromStdString(topics.state)},
      {QStringLiteral("unit_of_measurement"), QString::fromStdString(unit)},
      {QStringLiteral("device_class"), QStringLiteral("temperature")},
      {QStringLiteral("state_class"), QStringLiteral("measurement")},
      {QStringLiteral("availability_topic"), QString::fromStdString(topics.status)},
      {QStringLiteral("payload_available"), QStringLiteral("online")},
      {QStringLiteral("payload_not_available"), QStringLiteral("offline")},
      {QStringLiteral("device"), device}};
  // "homeassistant" is Home Assistant's default discovery prefix, apart from the logger's own.
  return {"homeassistant/sensor/" + id + "/config",
          QJsonDocument(config).toJson(QJsonDocument::Compact).toStdString()};
}

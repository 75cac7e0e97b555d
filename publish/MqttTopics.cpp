// Naming the topics a meter publishes on.
#include "publish/MqttTopics.h"

#include <QString>
#include <QSysInfo>

namespace {

// A name that is one level of a topic and matches no wildcard.
std::string TopicLevel(std::string name) {
  for (char& c : name) {
    if (c == '/' || c == '+' || c == '#' || c == ' ' || c == '\0') c = '_';
  }
  return name.empty() ? std::string("meter") : name;
}

}  // namespace

std::string DefaultTopicPrefix() {
  return "templogger/" + TopicLevel(QSysInfo::machineHostName().toStdString());
}

std::string MeterTopicName(const std::string& portPath) {
  const std::size_t slash = portPath.find_last_of('/');
  return TopicLevel(slash == std::string::npos ? portPath : portPath.substr(slash + 1));
}

MqttTopics TopicsFor(const std::string& prefix, const std::string& portPath) {
  std::string base = prefix;
  while (!base.empty() && base.back() == '/') base.pop_back();
  base += '/' + MeterTopicName(portPath);
  return {base + "/reading", base + "/state", base + "/status"};
}

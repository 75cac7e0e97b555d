// What the publisher's tests share: a listener that keeps what it is told, a reading made from
// its count, the counts of the messages a subscriber received, and settings that give up and try
// again quickly.
#pragma once

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>
#include <string>
#include <vector>

#include "publish/MqttPublisher.h"
#include "tests/support/LocalDate.h"
#include "tests/support/TempDir.h"

inline constexpr double kSecond = 1.0 / 86400.0;
inline const std::string kPrefix = "test/lab";
inline const std::string kReadings = "test/lab/ttyUSB0/reading";
inline const std::string kState = "test/lab/ttyUSB0/state";
inline const std::string kStatus = "test/lab/ttyUSB0/status";

class ToldListener : public PublishListener {
 public:
  void PublishingTrouble(const std::string& message) override {
    std::lock_guard lock(mutex_);
    troubles_.push_back(message);
  }
  void PublishingRecovered(const std::string& message) override {
    std::lock_guard lock(mutex_);
    recoveries_.push_back(message);
  }
  void PublishingNote(const std::string& message) override {
    std::lock_guard lock(mutex_);
    notes_.push_back(message);
  }
  std::vector<std::string> Troubles() {
    std::lock_guard lock(mutex_);
    return troubles_;
  }
  std::vector<std::string> Recoveries() {
    std::lock_guard lock(mutex_);
    return recoveries_;
  }
  std::vector<std::string> Notes() {
    std::lock_guard lock(mutex_);
    return notes_;
  }
  // Everything told, one line each, to show in a failure.
  std::string All() {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const auto* told : {&troubles_, &recoveries_, &notes_}) {
      for (const std::string& line : *told) all += line + '\n';
    }
    return all;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> troubles_;
  std::vector<std::string> recoveries_;
  std::vector<std::string> notes_;
};

inline PublishedReading Reading(int count) {
  PublishedReading reading;
  reading.time = LocalDateTime(2026, 12, 13, 10, 0, 0) + count * kSecond;
  reading.count = count;
  reading.reading = "+00" + std::to_string(20 + count % 10) + ".5";
  reading.value = 20.5 + count % 10;
  return reading;
}

inline int CountOf(const std::string& payload) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(payload))
      .object()
      .value(QStringLiteral("count"))
      .toInt(-1);
}

// The counts in the order they first arrived; a reading sent again after a lost connection
// may arrive twice, at least once is what QoS 1 promises.
inline std::vector<int> FirstArrivals(const std::vector<std::string>& payloads) {
  std::vector<int> counts;
  std::vector<bool> seen;
  for (const std::string& payload : payloads) {
    const int count = CountOf(payload);
    if (count < 0) continue;
    if (static_cast<std::size_t>(count) >= seen.size()) seen.resize(count + 1);
    if (seen[count]) continue;
    seen[count] = true;
    counts.push_back(count);
  }
  return counts;
}

inline std::vector<int> OneTo(int last) {
  std::vector<int> counts;
  for (int i = 1; i <= last; ++i) counts.push_back(i);
  return counts;
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class Publishing : public testing::Test {
 protected:
  PublishSettings Settings(const std::string& url) {
    PublishSettings settings;
    settings.broker = std::get<BrokerAddress>(ParseBrokerAddress(url));
    settings.prefix = kPrefix;
    settings.connectTimeoutMs = 1000;
    settings.longestRetryMs = 1000;
    return settings;
  }

  TempWorkDir dir;
  ToldListener told;
};

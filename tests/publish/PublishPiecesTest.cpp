// What leaves for the broker, apart from any broker: the JSON of a reading, the topics, the
// broker's address, and the queue that keeps the order and its bound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "publish/BrokerAddress.h"
#include "publish/HomeAssistantDiscovery.h"
#include "publish/MqttTopics.h"
#include "publish/PublishQueue.h"
#include "publish/ReadingPayload.h"
#include "tests/support/LocalDate.h"

namespace {

// The offsets below are Berlin's: +01:00 in winter, +02:00 in summer.
const bool kBerlin = [] {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  return true;
}();

TEST(ReadingPayload, IsTheReadingAsJsonWithLocalTimeAndItsOffset) {
  ASSERT_TRUE(kBerlin);
  PublishedReading reading;
  reading.time = LocalDateTime(2026, 12, 13, 9, 12, 5) + 250.0 / 86400000.0;
  reading.count = 7;
  reading.reading = "+0023.4";
  reading.value = 23.4;
  reading.model = "P-310";
  EXPECT_EQ(ReadingPayload(reading),
            R"({"alarm":null,"count":7,"model":"P-310","reading":"+0023.4",)"
            R"("time":"2026-12-13T09:12:05.250+01:00","value":23.4})");

  const struct {
    std::string reading;
    double value;
    PublishedAlarm alarm;
    const char* alarmJson;
    const char* valueJson;
  } cases[] = {
      {"+0025.5", 25.5, PublishedAlarm::High, R"("alarm":"high")", R"("value":25.5)"},
      {"-0003.0", -3.0, PublishedAlarm::Low, R"("alarm":"low")", R"("value":-3)"},
      {" ERR", std::nan(""), PublishedAlarm::None, R"("alarm":null)", R"("value":null)"},
      {"+9999999", std::numeric_limits<double>::infinity(), PublishedAlarm::None, R"("alarm":null)",
       R"("value":null)"},
  };
  for (const auto& c : cases) {
    reading.reading = c.reading;
    reading.value = c.value;
    reading.alarm = c.alarm;
    const std::string json = ReadingPayload(reading);
    EXPECT_NE(json.find(c.alarmJson), std::string::npos) << json;
    EXPECT_NE(json.find(c.valueJson), std::string::npos) << json;
    EXPECT_NE(json.find(R"("reading":")" + c.reading + '"'), std::string::npos) << json;
  }
}

TEST(ReadingPayload, TimeCarriesTheOffsetInForceOnItsDay) {
  EXPECT_EQ(IsoLocalTime(LocalDateTime(2026, 7, 1, 12, 0, 0)), "2026-07-01T12:00:00.000+02:00");
  EXPECT_EQ(IsoLocalTime(LocalDateTime(2026, 1, 1, 0, 0, 0)), "2026-01-01T00:00:00.000+01:00");
  // A time a hair before midnight is rounded into the next day, never shown as 24:00.
  EXPECT_EQ(IsoLocalTime(LocalDateTime(2026, 3, 1, 0, 0, 0) - 1e-10),
            "2026-03-01T00:00:00.000+01:00");
}

TEST(MqttTopics, TheMeterIsNamedAfterItsPortAndNeverMatchesAWildcard) {
  const MqttTopics topics = TopicsFor("templogger/lab-pc/", "/dev/ttyUSB0");
  EXPECT_EQ(topics.reading, "templogger/lab-pc/ttyUSB0/reading");
  EXPECT_EQ(topics.state, "templogger/lab-pc/ttyUSB0/state");
  EXPECT_EQ(topics.status, "templogger/lab-pc/ttyUSB0/status");
  EXPECT_EQ(MeterTopicName("/dev/serial/by-id/usb-Meter #1+2"), "usb-Meter__1_2");
  EXPECT_EQ(MeterTopicName("/dev/"), "meter");
  EXPECT_EQ(DefaultTopicPrefix().rfind("templogger/", 0), 0u);
  EXPECT_EQ(DefaultTopicPrefix().find_first_of("+# ", 11), std::string::npos);
}

TEST(BrokerAddress, ReadsMqttAndMqttsWithTheirDefaultPorts) {
  const struct {
    const char* url;
    const char* host;
    int port;
    bool tls;
  } good[] = {{"mqtt://broker.lab", "broker.lab", 1883, false},
              {"mqtt://127.0.0.1:18830", "127.0.0.1", 18830, false},
              {"mqtts://broker.lab", "broker.lab", 8883, true},
              {"mqtts://[::1]:8884/", "::1", 8884, true}};
  for (const auto& c : good) {
    const auto parsed = ParseBrokerAddress(c.url);
    ASSERT_TRUE(std::holds_alternative<BrokerAddress>(parsed)) << c.url;
    const auto& address = std::get<BrokerAddress>(parsed);
    EXPECT_EQ(address.host, c.host);
    EXPECT_EQ(address.port, c.port);
    EXPECT_EQ(address.tls, c.tls);
  }
  EXPECT_EQ(std::get<BrokerAddress>(ParseBrokerAddress("mqtts://[::1]:8884")).Text(),
            "mqtts://[::1]:8884");

  const struct {
    const char* url;
    const char* says;
  } bad[] = {{"http://broker.lab", "no broker address"},
             {"broker.lab:1883", "no broker address"},
             {"mqtt://user:secret@broker.lab", "TEMPLOGGER_MQTT_PASSWORD"},
             {"mqtt://:1883", "names no broker host"},
             {"mqtt://broker.lab/topic", "has a path"}};
  for (const auto& c : bad) {
    const auto parsed = ParseBrokerAddress(c.url);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.url;
    EXPECT_NE(std::get<std::string>(parsed).find(c.says), std::string::npos)
        << std::get<std::string>(parsed);
    EXPECT_EQ(std::get<std::string>(parsed).find("secret"), std::string::npos);
  }
}

TEST(HomeAssistantDiscovery, AnnouncesATemperatureSensorOnTheStateTopic) {
  const MqttTopics topics = TopicsFor("templogger/lab-pc", "/dev/ttyUSB0");
  const DiscoveryMessage message =
      HomeAssistantDiscovery("templogger/lab-pc", "ttyUSB0", topics, "P-310", "°C");
  EXPECT_EQ(message.topic, "homeassistant/sensor/templogger_lab-pc_ttyUSB0/config");
  for (const char* part :
       {R"("state_topic":"templogger/lab-pc/ttyUSB0/state")",
        R"("availability_topic":"templogger/lab-pc/ttyUSB0/status")",
        R"("value_template":"{{ value_json.value }}")", R"("device_class":"temperature")",
        R"("unique_id":"templogger_lab-pc_ttyUSB0")", R"("model":"P-310")"}) {
    EXPECT_NE(message.payload.find(part), std::string::npos) << part << " in " << message.payload;
  }
}

std::vector<std::string> Drain(PublishQueue& queue, int& mid) {
  std::vector<std::string> sent;
  while (const QueuedReading* next = queue.NextWaiting()) {
    sent.push_back(next->payload);
    queue.MarkSent(++mid);
  }
  return sent;
}

TEST(PublishQueue, SendsAgainInOrderWhatWasInFlightWhenTheConnectionWasLost) {
  PublishQueue queue(10);
  for (const char* payload : {"1", "2", "3"}) queue.Add({"t", payload});
  int mid = 0;
  EXPECT_EQ(Drain(queue, mid), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_TRUE(queue.Acknowledged(1));
  EXPECT_FALSE(queue.Acknowledged(1)) << "acknowledged once";
  EXPECT_FALSE(queue.Acknowledged(99)) << "a message not of the queue";
  queue.Add({"t", "4"});
  queue.ConnectionLost();
  EXPECT_EQ(queue.InFlight(), 0u);
  EXPECT_EQ(Drain(queue, mid), (std::vector<std::string>{"2", "3", "4"}));
}

TEST(PublishQueue, WhenFullTheOldestUnacknowledgedAreDroppedAndCounted) {
  PublishQueue queue(3);
  int mid = 0;
  queue.Add({"t", "1"});
  queue.Add({"t", "2"});
  Drain(queue, mid);  // 1 and 2 in flight, the broker silent
  for (const char* payload : {"3", "4", "5"}) queue.Add({"t", payload});
  EXPECT_EQ(queue.TakeDropped(), 2u);
  EXPECT_EQ(queue.TakeDropped(), 0u) << "counted once";
  queue.ConnectionLost();
  EXPECT_EQ(Drain(queue, mid), (std::vector<std::string>{"3", "4", "5"}));
  EXPECT_EQ(PublishQueue(0).Capacity(), 1u);
}

}  // namespace

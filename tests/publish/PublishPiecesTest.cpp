// What leaves for the broker, apart from any broker: the JSON of a reading, the topics, the
// broker's address, the client id, and the queue that keeps the order and its bound.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "publish/BrokerAddress.h"
#include "publish/ClientId.h"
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

// The log keeps a reading's bytes as the meter sent them; JSON is UTF-8. A byte that belongs
// to no UTF-8 character (a degree sign in Latin-1, noise) becomes U+FFFD, one for each byte,
// so the reading keeps its length and the rest of it, and the message stays valid JSON.
TEST(ReadingPayload, BytesThatAreNoUtf8BecomeOneReplacementCharacterEach) {
  PublishedReading reading;
  reading.count = 3;
  reading.reading = "+23.4\xB0\xFF";
  reading.value = 23.4;
  const std::string json = ReadingPayload(reading);
  // U+FFFD is written as its UTF-8 bytes, EF BF BD.
  EXPECT_NE(json.find("\"reading\":\"+23.4\xEF\xBF\xBD\xEF\xBF\xBD\""), std::string::npos) << json;
  const QJsonObject parsed = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
  EXPECT_EQ(parsed.value(QStringLiteral("reading")).toString(),
            QStringLiteral("+23.4") + QChar(0xFFFD) + QChar(0xFFFD));
  EXPECT_EQ(parsed.value(QStringLiteral("count")).toInt(), 3) << "the rest of the message whole";
  EXPECT_TRUE(QString::fromUtf8(QByteArray::fromStdString(json)).toUtf8().toStdString() == json)
      << "valid UTF-8 throughout";
  // A reading that is UTF-8 (every reading a meter sends as designed is ASCII) is as logged.
  reading.reading = "+0023.4";
  EXPECT_NE(ReadingPayload(reading).find(R"("reading":"+0023.4")"), std::string::npos);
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

TEST(ClientId, IsThisCopysOwnAndWithinWhatBrokersAccept) {
  EXPECT_EQ(ClientId("templogger/lab-pc", "ttyUSB0", 4242, 0x1234abcd),
            "templogger-lab-pc-ttyUSB0-4242-1234abcd");
  // Another copy on the same host, or another run: another id.
  EXPECT_NE(ClientId("templogger/lab-pc", "ttyUSB0", 4243, 0x1234abcd),
            ClientId("templogger/lab-pc", "ttyUSB0", 4242, 0x1234abcd));
  EXPECT_NE(ClientId("templogger/lab-pc", "ttyUSB0", 4242, 0x1234abce),
            ClientId("templogger/lab-pc", "ttyUSB0", 4242, 0x1234abcd));

  const std::string prefixes[] = {"", "a", "lab/one", "Küche/Kühlraum #2 +", std::string(300, 'x')};
  for (const std::string& prefix : prefixes) {
    const std::string id = ClientId(prefix, "ttyUSB0", 4194304, 0xffffffff);
    EXPECT_LE(id.size(), 64u) << id;
    EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                   "0123456789-_"),
              std::string::npos)
        << id;
    EXPECT_EQ(id.substr(id.size() - 17), "-4194304-ffffffff") << "the unique part is never cut";
  }

  // The short form, for a broker that takes only what MQTT 3.1.1 promises: 1 to 23 letters
  // and digits.
  for (const long pid : {1L, 4242L, 4194304L, 2147483647L}) {
    for (const uint32_t random : {0u, 0x1234abcdu, 0xffffffffu}) {
      const std::string id = ShortClientId(pid, random);
      EXPECT_LE(id.size(), 23u) << id;
      EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos)
          << id;
      EXPECT_EQ(id.rfind("templogger", 0), 0u) << id;
    }
  }
  EXPECT_NE(ShortClientId(4242, 1), ShortClientId(4242, 2));
  EXPECT_NE(ShortClientId(4242, 1), ShortClientId(4243, 1));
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

// New options: a smaller queue keeps the newest, in flight or waiting, and counts what it drops;
// a new prefix moves every reading kept to its topic.
TEST(PublishQueue, ASmallerCapacityKeepsTheNewestAndANewTopicTakesEveryReadingKept) {
  PublishQueue queue(10);
  int mid = 0;
  for (const char* payload : {"1", "2", "3"}) queue.Add({"old", payload});
  Drain(queue, mid);  // 1 to 3 in flight
  for (const char* payload : {"4", "5", "6"}) queue.Add({"old", payload});
  queue.SetCapacity(4);
  EXPECT_EQ(queue.TakeDropped(), 2u);
  EXPECT_EQ(queue.Capacity(), 4u);
  EXPECT_EQ(queue.InFlight() + queue.Waiting(), 4u);
  queue.SetCapacity(20);
  EXPECT_EQ(queue.TakeDropped(), 0u) << "a larger queue drops nothing";

  queue.Retopic("new");
  queue.ConnectionLost();
  std::vector<std::string> kept;
  while (const QueuedReading* next = queue.NextWaiting()) {
    EXPECT_EQ(next->topic, "new") << next->payload;
    kept.push_back(next->payload);
    queue.MarkSent(++mid);
  }
  EXPECT_EQ(kept, (std::vector<std::string>{"3", "4", "5", "6"}));
}

}  // namespace

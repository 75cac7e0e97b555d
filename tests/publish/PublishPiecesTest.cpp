// What leaves for the broker, apart from any broker: the JSON of a reading, the topics, the
// broker's address, the check of the broker's options, the client id, and the queue that keeps
// the order and its bound.
#include <gtest/gtest.h>
#include <mosquitto.h>
#include <sys/stat.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "publish/BrokerAddress.h"
#include "publish/BrokerOptionsCheck.h"
#include "publish/ClientId.h"
#include "publish/HomeAssistantDiscovery.h"
#include "publish/MqttTopics.h"
#include "publish/PublishOptions.h"
#include "publish/PublishQueue.h"
#include "publish/ReadingPayload.h"
#include "tests/support/LocalDate.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"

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
    AlarmLevel alarm;
    const char* alarmJson;
    const char* valueJson;
  } cases[] = {
      {"+0025.5", 25.5, AlarmLevel::High, R"("alarm":"high")", R"("value":25.5)"},
      {"-0003.0", -3.0, AlarmLevel::Low, R"("alarm":"low")", R"("value":-3)"},
      {" ERR", std::nan(""), AlarmLevel::None, R"("alarm":null)", R"("value":null)"},
      {"+9999999", std::numeric_limits<double>::infinity(), AlarmLevel::None, R"("alarm":null)",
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

// What the broker library itself says of a topic it is to publish on: a wildcard, bad UTF-8,
// a control character or a length past the protocol's refuses it, and every send to it fails.
bool LibraryTakesTopic(const std::string& topic) {
  return topic.size() < 65536 && mosquitto_pub_topic_check2(topic.c_str(), topic.size()) == 0 &&
         mosquitto_validate_utf8(topic.c_str(), static_cast<int>(topic.size())) == 0;
}

void ExpectTopicsTheLibraryTakes(const std::string& prefix, const std::string& port) {
  const MqttTopics topics = TopicsFor(prefix.empty() ? DefaultTopicPrefix() : prefix, port);
  for (const std::string& topic : {topics.reading, topics.state, topics.status}) {
    EXPECT_TRUE(LibraryTakesTopic(topic)) << topic;
  }
}

TEST(MqttTopics, TheMeterIsNamedAfterItsPortAndNeverMatchesAWildcard) {
  const MqttTopics topics = TopicsFor("templogger/lab-pc/", "/dev/ttyUSB0");
  EXPECT_EQ(topics.reading, "templogger/lab-pc/ttyUSB0/reading");
  EXPECT_EQ(topics.state, "templogger/lab-pc/ttyUSB0/state");
  EXPECT_EQ(topics.status, "templogger/lab-pc/ttyUSB0/status");
  EXPECT_EQ(DefaultTopicPrefix().rfind("templogger/", 0), 0u);
  EXPECT_EQ(DefaultTopicPrefix().find_first_of("+# ", 11), std::string::npos);
  EXPECT_TRUE(LibraryTakesTopic(DefaultTopicPrefix()));

  // Any port name is one valid level: what means something in a topic, blanks, control
  // characters, NUL and bytes that are no UTF-8 become '_', each; UTF-8 text stays.
  const struct {
    std::string port;
    std::string level;
  } cases[] = {
      {"/dev/ttyUSB0", "ttyUSB0"},
      {"/dev/serial/by-id/usb-Meter #1+2", "usb-Meter__1_2"},
      {"/dev/", "meter"},
      {"", "meter"},
      {std::string("/dev/ttyUSB\0x", 13), "ttyUSB_x"},
      {"/dev/tty\tA\r\n", "tty_A__"},
      {"/dev/tty\xff\xfe", "tty__"},
      {"/dev/\xc3\x28", "_("},                  // a lead byte without its follower
      {"/dev/\xc0\xaf", "__"},                  // '/' written overlong
      {"/dev/\xed\xa0\x80", "___"},             // a surrogate
      {"/dev/\xf4\x90\x80\x80", "____"},        // past U+10FFFF
      {"/dev/\x7f\xc2\x85", "__"},              // DEL and a C1 control
      {"/dev/\xef\xbf\xbf\xef\xb7\x90", "__"},  // noncharacters
      {"/dev/Kühlraum °C", "Kühlraum_°C"},
      {"/dev/" + std::string(70000, 'a'), std::string(kMostMeterNameBytes, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.port.substr(0, 40)));
    const std::string level = MeterTopicName(c.port);
    EXPECT_EQ(level, c.level);
    EXPECT_FALSE(level.empty());
    EXPECT_LE(level.size(), kMostMeterNameBytes);
    ExpectTopicsTheLibraryTakes("templogger/lab-pc", c.port);
  }
  // A long name is cut at a character's end: 32 three-byte characters after two bytes fill 98
  // of the 100 bytes, and a 33rd would not fit.
  std::string euros;
  for (int i = 0; i < 40; ++i) euros += "€";
  EXPECT_EQ(MeterTopicName("/dev/ab" + euros), "ab" + euros.substr(0, 32 * 3));
}

// A prefix is refused where it is typed or read when no topic may begin with it, with what to
// write instead; every prefix taken makes topics the broker library takes.
TEST(MqttTopics, APrefixThatNoTopicMayBeginWithIsRefusedSayingWhatToWrite) {
  for (const std::string& good :
       {std::string(), std::string("lab"), std::string("lab/cold-room"),
        std::string("templogger/lab-pc/"), std::string("Labor/Kühlraum 2"), std::string("a$b"),
        std::string(kMostTopicPrefixBytes, 'a')}) {
    SCOPED_TRACE(good);
    EXPECT_EQ(TopicPrefixProblem(good), std::nullopt);
    ExpectTopicsTheLibraryTakes(good, "/dev/ttyUSB0");
  }
  const struct {
    std::string prefix;
    const char* says;
  } bad[] = {
      {"lab/+/#", "holds '+', a wildcard"},
      {"lab/#", "holds '#', a wildcard"},
      {"lab\tone", "holds a TAB (character 4)"},
      {std::string("lab\0one", 7), "holds a NUL, which would end every topic there"},
      {"lab/one\n", "holds a line end"},
      {"lab\x7f", "U+007F"},
      {"lab\xc2\x85", "U+0085"},
      {"lab\xef\xbf\xbe", "no character"},
      {"lab\xff", "is no UTF-8 text (character 4 is a stray byte)"},
      {"lab\xc0\xaf", "is no UTF-8 text"},
      {std::string(70000, 'a'), "is 70000 bytes long; keep it to 200 bytes"},
      {std::string(kMostTopicPrefixBytes + 1, 'a'), "is 201 bytes long"},
      {"$SYS/lab", "starts with '$'"},
      {"/lab", "starts with '/'"},
      {"lab//one", "has an empty level ('//')"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(testing::PrintToString(c.prefix.substr(0, 40)));
    const auto problem = TopicPrefixProblem(c.prefix);
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(c.says), std::string::npos) << *problem;
    EXPECT_NE(problem->find("such as lab/cold-room"), std::string::npos) << *problem;
    EXPECT_LT(problem->size(), 300u) << "a long prefix is not quoted whole";
    for (const char ch : *problem) {
      EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20) << "a control character in " << *problem;
    }
  }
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
              {"mqtts://[::1]:8884/", "::1", 8884, true},
              {"mqtt://broker.lab:65535", "broker.lab", 65535, false}};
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

  // Each refusal says what to write instead, and never shows a password typed into it.
  const struct {
    const char* url;
    const char* says;
  } bad[] = {{"http://broker.lab", "no broker address; write mqtt://host:port"},
             {"broker.lab:1883", "no broker address"},
             {"mqtt://user:secret@broker.lab", "TEMPLOGGER_MQTT_PASSWORD"},
             {"mqtt://user:secret@broker.lab:99999", "TEMPLOGGER_MQTT_PASSWORD"},
             {"user:secret@broker.lab", "TEMPLOGGER_MQTT_PASSWORD"},
             {"mqtt://:1883", "names no broker host; write mqtt://host:port"},
             {"mqtt://broker.lab/topic", "has a path"},
             {"mqtt://broker.lab?user=secret", "has a '?' or '#' part"},
             {"mqtt://broker.lab:99999",
              "'mqtt://broker.lab:99999' has no valid port; a port is "
              "1 to 65535, as in mqtt://host:1883"},
             {"mqtts://broker.lab:0", "has no valid port"},
             {"mqtt://broker.lab:123456789012345678901", "has no valid port"}};
  for (const auto& c : bad) {
    const auto parsed = ParseBrokerAddress(c.url);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.url;
    EXPECT_NE(std::get<std::string>(parsed).find(c.says), std::string::npos)
        << std::get<std::string>(parsed);
    EXPECT_EQ(std::get<std::string>(parsed).find("secret"), std::string::npos);
  }
}

TEST(BrokerAddress, AUserNameAndPasswordAreNeverQuoted) {
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"mqtt://lab:secret@broker.lab:99999", "mqtt://***@broker.lab:99999"},
      {"mqtts://lab@broker.lab", "mqtts://***@broker.lab"},
      {"lab:secret@broker.lab", "***@broker.lab"},
      {"mqtt://lab:se/cr@et@broker.lab/x", "mqtt://***@broker.lab/x"},
      {"--mqttx=mqtt://lab:secret@broker.lab", "--mqttx=mqtt://***@broker.lab"},
      {"mqtt://broker.lab:1883", "mqtt://broker.lab:1883"},
      {"/home/lab/ca.pem", "/home/lab/ca.pem"},
  };
  for (const auto& c : cases) EXPECT_EQ(RedactedAddress(c.text), c.quoted);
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

// The broker's options checked as one, as the command line, the options file and the Options
// dialog all check them: real files in a folder of the test's own for the CA.
class BrokerOptionsCheck : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir.File("ca.pem"), "-----BEGIN CERTIFICATE-----\n");
    WriteFile(dir.File("empty.pem"), "");
    ASSERT_EQ(mkfifo(dir.File("fifo.pem").c_str(), 0600), 0);
    std::filesystem::create_directories(dir.Path() / "folder.pem");
  }
  static PublishOptions Options(std::string url, std::string caFile, std::string prefix = {}) {
    PublishOptions options;
    options.url = std::move(url);
    options.caFile = std::move(caFile);
    options.prefix = std::move(prefix);
    return options;
  }

  TempWorkDir dir;
};

TEST_F(BrokerOptionsCheck, NamesTheFieldAtFaultAndWhatToWriteInstead) {
  const struct {
    PublishOptions options;
    std::optional<BrokerField> field;  // none: the options can be used
    const char* says;
  } cases[] = {
      {Options("", ""), std::nullopt, ""},
      {Options("mqtt://broker.lab", ""), std::nullopt, ""},
      {Options("mqtts://broker.lab", "ca.pem", "lab/cold-room"), std::nullopt, ""},
      {Options("", "", "lab/+"), BrokerField::Prefix, "holds '+'"},
      {Options("", "ca.pem"), std::nullopt, ""},  // kept for a broker still to be named
      {Options("http://broker.lab", ""), BrokerField::Address, "no broker address"},
      {Options("mqtt://broker.lab", "ca.pem"), BrokerField::CaFile,
       "a CA file is for a TLS connection, and mqtt://broker.lab:1883 is not encrypted; to use "
       "the CA file write the broker as mqtts://broker.lab:8883 (its TLS port), or name no CA "
       "file"},
      {Options("mqtts://broker.lab", "missing.pem"), BrokerField::CaFile,
       "the CA file 'missing.pem' does not exist; name the PEM file of the CA that signed the "
       "broker's certificate, or none to trust the system's CAs"},
      {Options("mqtts://broker.lab", "fifo.pem"), BrokerField::CaFile, "is a named pipe"},
      {Options("mqtts://broker.lab", "folder.pem"), BrokerField::CaFile, "is a folder"},
      {Options("mqtts://broker.lab", "/dev/null"), BrokerField::CaFile, "is a device"},
      {Options("mqtts://broker.lab", "empty.pem"), BrokerField::CaFile, "is empty"},
      {Options("mqtts://broker.lab", "ca.pem", "lab/#"), BrokerField::Prefix, "holds '#'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.url + " " + c.options.caFile + " " + c.options.prefix);
    const auto problem = CheckBrokerOptions(c.options);
    ASSERT_EQ(problem.has_value(), c.field.has_value()) << (problem ? problem->message : "");
    if (!problem) continue;
    EXPECT_EQ(problem->field, *c.field);
    EXPECT_NE(problem->message.find(c.says), std::string::npos) << problem->message;
  }
}

// The password leaves only over TLS, or over a plain mqtt:// address with no CA file named:
// a CA file asks for a checked connection, and one in clear would not be.
TEST_F(BrokerOptionsCheck, APasswordIsNeverSentInClearWhenTlsWasAskedFor) {
  setenv("TEMPLOGGER_MQTT_USER", "lab", 1);
  setenv("TEMPLOGGER_MQTT_PASSWORD", "secret", 1);
  const struct {
    PublishOptions options;
    bool used;
    bool tls;
  } cases[] = {
      {Options("mqtt://broker.lab", "ca.pem"), false, false},
      {Options("mqtt://broker.lab", ""), true, false},
      {Options("mqtts://broker.lab", "ca.pem"), true, true},
      {Options("mqtts://broker.lab", ""), true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.url + " " + c.options.caFile);
    const auto settings = PublishSettingsOf(c.options);
    ASSERT_EQ(std::holds_alternative<PublishSettings>(settings), c.used);
    if (const auto* why = std::get_if<std::string>(&settings)) {
      EXPECT_EQ(why->find("secret"), std::string::npos) << *why;
      continue;
    }
    const auto& ready = std::get<PublishSettings>(settings);
    EXPECT_EQ(ready.broker.tls, c.tls);
    EXPECT_EQ(ready.password, "secret");
    EXPECT_TRUE(ready.broker.tls || ready.caFile.empty());
  }
  unsetenv("TEMPLOGGER_MQTT_USER");
  unsetenv("TEMPLOGGER_MQTT_PASSWORD");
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

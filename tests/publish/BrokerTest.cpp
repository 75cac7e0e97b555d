// The publisher against a real broker (Debian's mosquitto, started by the test on a loopback
// port) and a real subscriber (mosquitto_sub): every reading once and in order, the state kept
// for a late subscriber, a broker that goes away and comes back, a queue that overflows, a
// broker that stalls, a wrong password, TLS with a CA the test makes, two publishers with the
// same settings, new settings while readings wait, and readings left at the end.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "publish/MqttPublisher.h"
#include "tests/publish/PublishingCase.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestBroker.h"

namespace {

TEST_F(Publishing, EveryReadingOnceInOrderAndTheStateKeptForALateSubscriber) {
  TestBroker broker(dir.Path());
  ASSERT_TRUE(broker.Start()) << broker.Log();
  Subscriber subscriber(broker.Port(), kPrefix + "/#");
  ASSERT_TRUE(WaitUntilSubscribed(subscriber, broker.Port(), kPrefix + "/probe"));

  MqttPublisher publisher(Settings(broker.Url()), told);
  publisher.SetMeter("/dev/ttyUSB0", "P-310", true);
  for (int count = 1; count <= 50; ++count) publisher.Publish(Reading(count));
  ASSERT_TRUE(WaitFor([&] { return subscriber.On(kReadings).size() >= 50; }, 10000))
      << broker.Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  const std::vector<std::string> payloads = subscriber.On(kReadings);
  ASSERT_EQ(payloads.size(), 50u) << "each reading once";
  for (int count = 1; count <= 50; ++count) EXPECT_EQ(CountOf(payloads[count - 1]), count);
  const QJsonObject first =
      QJsonDocument::fromJson(QByteArray::fromStdString(payloads[0])).object();
  EXPECT_EQ(first.value(QStringLiteral("reading")).toString(), QStringLiteral("+0021.5"));
  EXPECT_EQ(first.value(QStringLiteral("value")).toDouble(), 21.5);
  EXPECT_EQ(first.value(QStringLiteral("model")).toString(), QStringLiteral("P-310"));
  EXPECT_EQ(first.value(QStringLiteral("time")).toString().left(19),
            QStringLiteral("2026-12-13T10:00:01"));
  EXPECT_EQ(subscriber.On(kStatus), std::vector<std::string>{"online"});
  EXPECT_TRUE(told.Troubles().empty());
  EXPECT_EQ(publisher.Snapshot().acknowledged, 50u);

  // A subscriber that comes later is given the last reading and the status, both retained.
  Subscriber late(broker.Port(), kPrefix + "/ttyUSB0/+");
  ASSERT_TRUE(
      WaitFor([&] { return late.On(kState).size() == 1 && late.On(kStatus).size() == 1; }, 5000));
  EXPECT_EQ(CountOf(late.On(kState)[0]), 50);
  EXPECT_EQ(late.On(kStatus)[0], "online");

  publisher.Stop();
  ASSERT_TRUE(WaitFor([&] { return subscriber.On(kStatus).size() == 2; }, 5000));
  EXPECT_EQ(subscriber.On(kStatus)[1], "offline") << "said on leaving";
}

TEST_F(Publishing, ABrokerThatGoesAwayIsToldOnceAndThenSentWhatItMissedInOrder) {
  TestBroker broker(dir.Path());
  ASSERT_TRUE(broker.Start()) << broker.Log();
  // A session of its own that the broker keeps over its restart.
  Subscriber subscriber(broker.Port(), kReadings, "kept-subscriber");
  ASSERT_TRUE(WaitUntilSubscribed(subscriber, broker.Port(), kReadings));

  MqttPublisher publisher(Settings(broker.Url()), told);
  publisher.SetMeter("/dev/ttyUSB0", "P-310", true);
  int count = 0;
  while (count < 20) publisher.Publish(Reading(++count));
  ASSERT_TRUE(WaitFor([&] { return publisher.Snapshot().acknowledged == 20; }, 5000));

  broker.Stop();
  while (count < 40) {
    publisher.Publish(Reading(++count));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(WaitFor([&] { return !told.Troubles().empty(); }, 5000));
  ASSERT_TRUE(broker.Start()) << broker.Log();
  while (count < 50) publisher.Publish(Reading(++count));

  ASSERT_TRUE(WaitFor([&] { return FirstArrivals(subscriber.On(kReadings)).size() >= 50; }, 15000))
      << broker.Log();
  EXPECT_EQ(FirstArrivals(subscriber.On(kReadings)), OneTo(50));
  ASSERT_EQ(told.Troubles().size(), 1u) << "told once, however many tries";
  EXPECT_TRUE(Contains(told.Troubles()[0], "cannot publish to " + broker.Url()))
      << told.Troubles()[0];
  EXPECT_TRUE(Contains(told.Troubles()[0], "the log go on")) << told.Troubles()[0];
  // Told once the broker has shown for a while that it works, which may be after the readings.
  ASSERT_TRUE(WaitFor([&] { return !told.Recoveries().empty(); }, 5000)) << told.All();
  ASSERT_EQ(told.Recoveries().size(), 1u);
  EXPECT_TRUE(Contains(told.Recoveries()[0], "again")) << told.Recoveries()[0];
}

TEST_F(Publishing, AFullQueueDropsTheOldestAndSaysHowMany) {
  TestBroker broker(dir.Path());
  ASSERT_TRUE(broker.Start()) << broker.Log();
  Subscriber subscriber(broker.Port(), kReadings, "kept-subscriber");
  ASSERT_TRUE(WaitUntilSubscribed(subscriber, broker.Port(), kReadings));
  broker.Stop();

  PublishSettings settings = Settings(broker.Url());
  settings.queueCapacity = 5;
  MqttPublisher publisher(settings, told);
  publisher.SetMeter("/dev/ttyUSB0", "P-310", true);
  for (int count = 1; count <= 12; ++count) publisher.Publish(Reading(count));
  ASSERT_TRUE(WaitFor([&] { return !told.Troubles().empty(); }, 5000));
  EXPECT_TRUE(Contains(told.Troubles()[0], "up to 5")) << told.Troubles()[0];
  ASSERT_TRUE(WaitFor([&] { return publisher.Snapshot().dropped == 7; }, 5000));

  ASSERT_TRUE(broker.Start()) << broker.Log();
  ASSERT_TRUE(WaitFor([&] { return subscriber.On(kReadings).size() >= 6; }, 10000));
  std::vector<std::string> readings = subscriber.On(kReadings);
  readings.erase(readings.begin());  // the probe
  EXPECT_EQ(FirstArrivals(readings), (std::vector<int>{8, 9, 10, 11, 12}));
  // Told once the broker has shown for a while that it works, which may be after the readings.
  ASSERT_TRUE(WaitFor([&] { return !told.Recoveries().empty(); }, 5000)) << told.All();
  ASSERT_EQ(told.Recoveries().size(), 1u);
  EXPECT_TRUE(Contains(told.Recoveries()[0], "7 older readings were dropped from the full queue"))
      << told.Recoveries()[0];
}

TEST_F(Publishing, ABrokerThatAcceptsAndStallsIsGivenUpAndNothingWaitsForIt) {
  SilentListener stalled;
  ASSERT_TRUE(stalled.Listening());
  PublishSettings settings = Settings(stalled.Url());
  settings.connectTimeoutMs = 300;
  {
    MqttPublisher publisher(settings, told);
    publisher.SetMeter("/dev/ttyUSB0", "P-310", true);
    for (int count = 1; count <= 100; ++count) publisher.Publish(Reading(count));
    ASSERT_TRUE(WaitFor([&] { return !told.Troubles().empty(); }, 5000));
    EXPECT_TRUE(Contains(told.Troubles()[0], "no answer from the broker within 300 ms"))
        << told.Troubles()[0];
    EXPECT_EQ(publisher.Snapshot().queued, 100u) << "every reading kept for later";
    EXPECT_FALSE(publisher.Snapshot().connected);
  }  // and leaving does not wait for the broker
  EXPECT_EQ(told.Troubles().size(), 1u);
}

TEST_F(Publishing, AWrongPasswordIsToldOnceClearlyAndNeverShown) {
  ChildProgram passwd(
      {"mosquitto_passwd", "-b", "-c", (dir.Path() / "passwords").string(), "lab", "right-one"});
  ASSERT_EQ(passwd.Wait(), 0);
  std::filesystem::permissions(dir.Path() / "passwords", std::filesystem::perms::all);
  TestBroker broker(dir.Path(), "password_file " + (dir.Path() / "passwords").string() + "\n");
  ASSERT_TRUE(broker.Start()) << broker.Log();

  PublishSettings settings = Settings(broker.Url());
  settings.user = "lab";
  settings.password = "wrong-one";
  settings.longestRetryMs = 300;
  MqttPublisher publisher(settings, told);
  publisher.SetMeter("/dev/ttyUSB0", "P-310", true);
  publisher.Publish(Reading(1));
  ASSERT_TRUE(WaitFor([&] { return !told.Troubles().empty(); }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // several more tries
  ASSERT_EQ(told.Troubles().size(), 1u);
  const std::string message = told.Troubles()[0];
  EXPECT_TRUE(Contains(message, "refused the connection")) << message;
  EXPECT_TRUE(Contains(message, "TEMPLOGGER_MQTT_PASSWORD")) << message;
  EXPECT_FALSE(Contains(message, "wrong-one")) << "the password is never shown";
  EXPECT_EQ(publisher.Snapshot().queued, 1u);
}

// Runs openssl with `arguments`; true when it succeeded.
bool OpenSsl(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"openssl"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ChildProgram openssl(command, ChildProgram::Errors::Dropped);
  return openssl.Wait() == 0;
}

TEST_F(Publishing, OverTlsWithTheCaGivenAndNotWithoutIt) {
  const std::string d = dir.Path().string();
  std::ofstream(dir.Path() / "san.ext") << "subjectAltName=DNS:localhost,IP:127.0.0.1\n";
  ASSERT_TRUE(OpenSsl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "/ca.key",
                       "-out", d + "/ca.crt", "-days", "2", "-subj", "/CN=templogger test CA"}));
  ASSERT_TRUE(OpenSsl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "/server.key", "-out",
                       d + "/server.csr", "-subj", "/CN=localhost"}));
  ASSERT_TRUE(OpenSsl({"x509", "-req", "-in", d + "/server.csr", "-CA", d + "/ca.crt", "-CAkey",
                       d + "/ca.key", "-CAcreateserial", "-out", d + "/server.crt", "-days", "2",
                       "-extfile", d + "/san.ext"}));
  for (const char* file : {"ca.crt", "server.crt", "server.key"}) {
    std::filesystem::permissions(dir.Path() / file, std::filesystem::perms::all);
  }
  const int tlsPort = FreeLoopbackPort();
  TestBroker broker(dir.Path(), "listener " + std::to_string(tlsPort) + " 127.0.0.1\n" + "cafile " +
                                    d + "/ca.crt\ncertfile " + d + "/server.crt\nkeyfile " + d +
                                    "/server.key\n");
  ASSERT_TRUE(broker.Start()) << broker.Log();
  ASSERT_TRUE(PortAccepts(tlsPort, 5000)) << broker.Log();
  Subscriber subscriber(broker.Port(), kReadings);
  ASSERT_TRUE(WaitUntilSubscribed(subscriber, broker.Port(), kReadings));

  const std::string url = "mqtts://127.0.0.1:" + std::to_string(tlsPort);
  PublishSettings trusting = Settings(url);
  trusting.caFile = d + "/ca.crt";
  {
    MqttPublisher publisher(trusting, told);
    publisher.SetMeter("/dev/ttyUSB0", "P-310", true);
    for (int count = 1; count <= 5; ++count) publisher.Publish(Reading(count));
    ASSERT_TRUE(WaitFor([&] { return publisher.Snapshot().acknowledged == 5; }, 10000))
        << broker.Log();
  }
  EXPECT_TRUE(told.Troubles().empty());
  std::vector<std::string> readings = subscriber.On(kReadings);
  readings.erase(readings.begin());  // the probe
  EXPECT_EQ(FirstArrivals(readings), OneTo(5));

  // The system's CA store does not know the test's CA: the broker is not trusted.
  MqttPublisher doubting(Settings(url), told);
  doubting.SetMeter("/dev/ttyUSB0", "P-310", true);
  doubting.Publish(Reading(6));
  ASSERT_TRUE(WaitFor([&] { return !told.Troubles().empty(); }, 5000));
  EXPECT_TRUE(Contains(told.Troubles()[0], "TLS")) << told.Troubles()[0];
  EXPECT_EQ(doubting.Snapshot().acknowledged, 0u);
}

// Two loggers on one host, or two copies of one, publishing the same meter's topics: each has a
// client id of its own, so the broker keeps both connections and neither takes the other's.
TEST_F(Publishing, TwoPublishersWithTheSameSettingsBothPublishEveryReading) {
  TestBroker broker(dir.Path());
  ASSERT_TRUE(broker.Start()) << broker.Log();
  Subscriber subscriber(broker.Port(), kReadings);
  ASSERT_TRUE(WaitUntilSubscribed(subscriber, broker.Port(), kReadings));

  ToldListener toldToo;
  MqttPublisher first(Settings(broker.Url()), told);
  MqttPublisher second(Settings(broker.Url()), toldToo);
  first.SetMeter("/dev/ttyUSB0", "P-310", true);
  second.SetMeter("/dev/ttyUSB0", "P-310", true);
  // Spread over a few seconds, as a meter's readings come, so that a connection taken over by
  // the other copy would show.
  for (int count = 1; count <= 20; ++count) {
    first.Publish(Reading(count));
    second.Publish(Reading(100 + count));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  ASSERT_TRUE(WaitFor(
      [&] { return first.Snapshot().acknowledged == 20 && second.Snapshot().acknowledged == 20; },
      15000))
      << told.All() << toldToo.All() << broker.Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  std::vector<int> fromFirst;
  std::vector<int> fromSecond;
  for (const int count : FirstArrivals(subscriber.On(kReadings))) {
    (count > 100 ? fromSecond : fromFirst).push_back(count);
  }
  EXPECT_EQ(fromFirst, OneTo(20));
  std::vector<int> secondCounts;
  for (int count = 101; count <= 120; ++count) secondCounts.push_back(count);
  EXPECT_EQ(fromSecond, secondCounts);
  EXPECT_EQ(subscriber.On(kReadings).size(), 41u) << "each reading once (and the probe)";
  EXPECT_EQ(told.All(), "") << "neither lost its connection";
  EXPECT_EQ(toldToo.All(), "");
}

// New options while the broker named before refuses every connection: the readings waiting go
// to the broker the new options name, under their topics, at once.
TEST_F(Publishing, NewSettingsTakeEffectAtOnceAndTheWaitingReadingsGoWhereTheySay) {
  TestBroker away(dir.Path());
  ASSERT_TRUE(away.Start()) << away.Log();
  away.Stop();
  TempWorkDir otherDir;
  TestBroker there(otherDir.Path());
  ASSERT_TRUE(there.Start()) << there.Log();
  const std::string moved = "test/moved/ttyUSB0/reading";
  Subscriber subscriber(there.Port(), moved);
  ASSERT_TRUE(WaitUntilSubscribed(subscriber, there.Port(), moved));

  MqttPublisher publisher(Settings(away.Url()), told);
  publisher.SetMeter("/dev/ttyUSB0", "P-310", true);
  for (int count = 1; count <= 10; ++count) publisher.Publish(Reading(count));
  ASSERT_TRUE(WaitFor([&] { return !told.Troubles().empty(); }, 5000));

  PublishSettings settings = Settings(there.Url());
  settings.prefix = "test/moved";
  // Waits that have grown long for the old broker do not hold back the new one.
  settings.longestRetryMs = 30000;
  publisher.ChangeSettings(settings);
  for (int count = 11; count <= 15; ++count) publisher.Publish(Reading(count));

  ASSERT_TRUE(WaitFor([&] { return subscriber.On(moved).size() >= 16; }, 10000))
      << told.All() << there.Log();
  std::vector<std::string> readings = subscriber.On(moved);
  readings.erase(readings.begin());  // the probe
  EXPECT_EQ(FirstArrivals(readings), OneTo(15));
  EXPECT_EQ(readings.size(), 15u) << "each once";
  ASSERT_EQ(told.Troubles().size(), 1u) << told.All();
  EXPECT_TRUE(Contains(told.Troubles()[0], away.Url())) << told.Troubles()[0];
  // Told once the broker has shown for a while that it works, which may be after the readings.
  ASSERT_TRUE(WaitFor([&] { return !told.Recoveries().empty(); }, 5000)) << told.All();
  ASSERT_EQ(told.Recoveries().size(), 1u) << told.All();
  EXPECT_TRUE(Contains(told.Recoveries()[0], "publishing to " + there.Url() + " again"))
      << told.Recoveries()[0];
}

TEST_F(Publishing, ASmallerQueueDropsTheOldestAtOnceAndSaysHowMany) {
  TestBroker broker(dir.Path());
  ASSERT_TRUE(broker.Start()) << broker.Log();
  Subscriber subscriber(broker.Port(), kReadings, "kept-subscriber");
  ASSERT_TRUE(WaitUntilSubscribed(subscriber, broker.Port(), kReadings));
  broker.Stop();

  PublishSettings settings = Settings(broker.Url());
  settings.queueCapacity = 10;
  MqttPublisher publisher(settings, told);
  publisher.SetMeter("/dev/ttyUSB0", "P-310", true);
  for (int count = 1; count <= 10; ++count) publisher.Publish(Reading(count));
  ASSERT_TRUE(WaitFor([&] { return !told.Troubles().empty(); }, 5000));
  EXPECT_EQ(publisher.Snapshot().dropped, 0u);

  settings.queueCapacity = 4;
  publisher.ChangeSettings(settings);
  ASSERT_TRUE(WaitFor([&] { return publisher.Snapshot().dropped == 6; }, 5000)) << told.All();
  ASSERT_TRUE(WaitFor([&] { return !told.Notes().empty(); }, 5000)) << told.All();
  ASSERT_EQ(told.Notes().size(), 1u) << told.All();
  EXPECT_TRUE(Contains(told.Notes()[0], "at most 4 readings")) << told.Notes()[0];
  EXPECT_TRUE(Contains(told.Notes()[0], "the 6 oldest")) << told.Notes()[0];
  EXPECT_TRUE(Contains(told.Notes()[0], "the log has them all")) << told.Notes()[0];

  ASSERT_TRUE(broker.Start()) << broker.Log();
  ASSERT_TRUE(WaitFor([&] { return subscriber.On(kReadings).size() >= 5; }, 10000)) << told.All();
  std::vector<std::string> readings = subscriber.On(kReadings);
  readings.erase(readings.begin());  // the probe
  EXPECT_EQ(FirstArrivals(readings), (std::vector<int>{7, 8, 9, 10}));
  // Told once the broker has shown for a while that it works, which may be after the readings.
  ASSERT_TRUE(WaitFor([&] { return !told.Recoveries().empty(); }, 5000)) << told.All();
  ASSERT_EQ(told.Recoveries().size(), 1u) << told.All();
  EXPECT_FALSE(Contains(told.Recoveries()[0], "dropped")) << "told once, when they were dropped";
}

// At the end, the readings the broker never took are counted in one line that names it; a
// publisher whose broker took them all says nothing.
TEST_F(Publishing, ReadingsLeftAtTheEndAreCountedInOneLine) {
  TestBroker broker(dir.Path());
  ASSERT_TRUE(broker.Start()) << broker.Log();
  {
    MqttPublisher publisher(Settings(broker.Url()), told);
    publisher.SetMeter("/dev/ttyUSB0", "P-310", true);
    for (int count = 1; count <= 5; ++count) publisher.Publish(Reading(count));
    ASSERT_TRUE(WaitFor([&] { return publisher.Snapshot().acknowledged == 5; }, 5000));
  }
  EXPECT_EQ(told.All(), "") << "nothing left";

  broker.Stop();
  {
    MqttPublisher publisher(Settings(broker.Url()), told);
    publisher.SetMeter("/dev/ttyUSB0", "P-310", true);
    for (int count = 6; count <= 12; ++count) publisher.Publish(Reading(count));
    ASSERT_TRUE(WaitFor([&] { return !told.Troubles().empty(); }, 5000));
  }
  ASSERT_EQ(told.Notes().size(), 1u) << told.All();
  EXPECT_TRUE(Contains(told.Notes()[0], "7 readings were not published to " + broker.Url()))
      << told.Notes()[0];
  EXPECT_TRUE(Contains(told.Notes()[0], "the log has them all")) << told.Notes()[0];
}

}  // namespace

// The program publishing its readings, as a user runs it: `templogger --measure --mqtt URL`
// against the meter simulator, a broker of the test's own (Debian's mosquitto) and its
// command-line subscriber. Every record of the log arrives once and in order; the broker
// killed mid-run costs the log nothing and the cycle no time, and the readings it missed come
// after; a broker that stalls delays nothing; a program that dies leaves its will; a wrong
// password is told once and measuring goes on; a broker that accepts and drops every
// connection at once is told once; and readings the broker never took are counted at the end.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "publish/MqttTopics.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LogText.h"
#include "tests/support/MeterSim.h"
#include "tests/support/ScriptedBroker.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestBroker.h"
#include "tests/support/WholeFile.h"

using templogger::test::MeterSim;

namespace {

// The topics' prefix when none is chosen: templogger/<host name>.
const std::string kPrefix = DefaultTopicPrefix();

// The logger measuring the meter at `port` in `work`, publishing to `url`; its standard error
// read as it comes.
class PublishingProgram {
 public:
  PublishingProgram(const std::string& work, const std::string& port, const std::string& url,
                    const std::vector<std::string>& more = {}) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TEMPLOGGER_PORTS", port.c_str(), 1);
    setenv("LC_ALL", "C", 1);
    // Options of the test's own, never the user's.
    setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
    std::vector<std::string> command = {TEMPLOGGER_PATH, "--measure", "--workdir", work,
                                        "--mqtt",        url};
    command.insert(command.end(), more.begin(), more.end());
    process_ = std::make_unique<ChildProgram>(command, ChildProgram::Errors::Read);
  }

  const std::string& Errors() {
    errors_ += process_->ReadAvailable();
    return errors_;
  }
  // Ended as a power cut or a crash ends it: no goodbye to the broker.
  void Kill() { process_->End(SIGKILL); }
  // Ended as the session's end or `kill` ends it: the program closes as from its window.
  int End() { return process_->End(SIGTERM); }

 private:
  TempWorkDir config_;
  std::unique_ptr<ChildProgram> process_;
  std::string errors_;
};

struct Record {
  int count = 0;
  int seconds = 0;   // time of day
  std::string time;  // hh:mm:ss
  std::string reading;
};

std::vector<Record> Records(const TempWorkDir& work) {
  std::vector<Record> records;
  std::error_code absent;
  if (!std::filesystem::exists(work.File("qez1.txt"), absent)) return records;
  for (const std::string& line : LogRecordLines(ReadFile(work.File("qez1.txt")))) {
    const std::size_t tab = line.find('\t');
    const std::size_t last = line.rfind('\t');
    if (tab == std::string::npos || last == tab || line.empty() || !std::isdigit(line[0])) {
      continue;
    }
    Record record;
    record.count = std::atoi(line.c_str());
    record.reading = line.substr(last + 1);
    record.time = line.substr(last - 8, 8);
    record.seconds = std::stoi(record.time.substr(0, 2)) * 3600 +
                     std::stoi(record.time.substr(3, 2)) * 60 + std::stoi(record.time.substr(6, 2));
    records.push_back(record);
  }
  return records;
}

QJsonObject Json(const std::string& payload) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
}

// The readings in the order they first arrived: one sent again after a lost connection may
// come twice, at least once is what QoS 1 promises.
std::vector<QJsonObject> FirstArrivals(const std::vector<std::string>& payloads) {
  std::vector<QJsonObject> readings;
  std::vector<int> seen;
  for (const std::string& payload : payloads) {
    const QJsonObject reading = Json(payload);
    const int count = reading.value(QStringLiteral("count")).toInt(-1);
    if (count < 0 || std::find(seen.begin(), seen.end(), count) != seen.end()) continue;
    seen.push_back(count);
    readings.push_back(reading);
  }
  return readings;
}

// Each record of the log is a reading received, in the same order, with the same values.
void ExpectTheLogPublished(const std::vector<Record>& records,
                           const std::vector<QJsonObject>& readings) {
  ASSERT_EQ(readings.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const QJsonObject& reading = readings[i];
    EXPECT_EQ(reading.value(QStringLiteral("count")).toInt(), records[i].count);
    EXPECT_EQ(reading.value(QStringLiteral("reading")).toString().toStdString(),
              records[i].reading);
    EXPECT_EQ(reading.value(QStringLiteral("time")).toString().mid(11, 8).toStdString(),
              records[i].time);
    EXPECT_NEAR(reading.value(QStringLiteral("value")).toDouble(), 21.5, 1e-9);
    EXPECT_TRUE(reading.value(QStringLiteral("alarm")).isNull());
    EXPECT_FALSE(reading.value(QStringLiteral("model")).toString().isEmpty());
  }
}

// The log has every number from 1 and no cycle came late: a sample every two seconds or so.
void ExpectSteadyRecords(const std::vector<Record>& records) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].count, static_cast<int>(i) + 1);
    if (i == 0) continue;
    const int gap = (records[i].seconds - records[i - 1].seconds + 86400) % 86400;
    EXPECT_LE(gap, 4) << "record " << records[i].count << " came late";
  }
}

std::string Topic(const MeterSim& meter, const char* leaf) {
  const std::string device = meter.linkPath();
  return kPrefix + "/" + device.substr(device.rfind('/') + 1) + "/" + leaf;
}

class PublishingProgramTest : public testing::Test {
 protected:
  TempWorkDir work;
  TempWorkDir brokerDir;
  MeterSim meter{METERSIM_PATH, {"--temp", "21.5"}};
  const std::string readings = Topic(meter, "reading");
  const std::string state = Topic(meter, "state");
  const std::string status = Topic(meter, "status");
};

TEST_F(PublishingProgramTest, TheBrokerKilledMidRunCostsTheLogNothingAndGetsWhatItMissed) {
  TestBroker broker(brokerDir.Path());
  ASSERT_TRUE(broker.Start()) << broker.Log();
  // A session that the broker keeps over its restart, as a dashboard's would be.
  Subscriber subscriber(broker.Port(), kPrefix + "/#", "dashboard");
  ASSERT_TRUE(WaitUntilSubscribed(subscriber, broker.Port(), kPrefix + "/probe"));
  PublishingProgram program(work.Path().string(), meter.linkPath(), broker.Url());

  ASSERT_TRUE(WaitFor([&] { return subscriber.On(readings).size() >= 3; }, 30000))
      << program.Errors();
  EXPECT_EQ(subscriber.On(status), std::vector<std::string>{"online"});
  broker.Stop();
  const std::size_t before = Records(work).size();
  ASSERT_TRUE(WaitFor([&] { return Records(work).size() >= before + 3; }, 30000));
  ASSERT_TRUE(
      WaitFor([&] { return program.Errors().find("cannot publish") != std::string::npos; }, 10000))
      << program.Errors();
  ASSERT_TRUE(broker.Start()) << broker.Log();
  ASSERT_TRUE(WaitFor([&] { return program.Errors().find("again") != std::string::npos; }, 30000))
      << program.Errors();

  const std::vector<Record> records = Records(work);
  ASSERT_TRUE(WaitFor(
      [&] { return FirstArrivals(subscriber.On(readings)).size() >= records.size(); }, 30000));
  ExpectSteadyRecords(records);
  std::vector<QJsonObject> received = FirstArrivals(subscriber.On(readings));
  received.resize(records.size());
  ExpectTheLogPublished(records, received);
  // Told once that the broker went, once that it came back.
  const std::string errors = program.Errors();
  EXPECT_EQ(errors.find("cannot publish"), errors.rfind("cannot publish")) << errors;
}

TEST_F(PublishingProgramTest, AProgramThatDiesLeavesItsWillAndItsLastReading) {
  TestBroker broker(brokerDir.Path());
  ASSERT_TRUE(broker.Start()) << broker.Log();
  PublishingProgram program(work.Path().string(), meter.linkPath(), broker.Url());
  Subscriber subscriber(broker.Port(), readings);
  ASSERT_TRUE(WaitFor([&] { return subscriber.On(readings).size() >= 2; }, 30000))
      << program.Errors();
  program.Kill();
  const int last = Records(work).back().count;

  Subscriber late(broker.Port(), kPrefix + "/#");
  ASSERT_TRUE(WaitFor([&] { return !late.On(status).empty() && !late.On(state).empty(); }, 10000))
      << broker.Log();
  EXPECT_EQ(late.On(status).back(), "offline") << "the will";
  EXPECT_EQ(Json(late.On(state).back()).value(QStringLiteral("count")).toInt(), last);
}

TEST_F(PublishingProgramTest, ABrokerThatStallsDelaysNoCycle) {
  SilentListener stalled;
  ASSERT_TRUE(stalled.Listening());
  PublishingProgram program(work.Path().string(), meter.linkPath(), stalled.Url());
  ASSERT_TRUE(WaitFor([&] { return Records(work).size() >= 8; }, 40000)) << program.Errors();
  ExpectSteadyRecords(Records(work));
  ASSERT_TRUE(WaitFor(
      [&] { return program.Errors().find("no answer from the broker") != std::string::npos; },
      20000))
      << program.Errors();
}

TEST_F(PublishingProgramTest, AWrongPasswordIsToldOnceAndMeasuringGoesOn) {
  ChildProgram passwd(
      {"mosquitto_passwd", "-b", "-c", brokerDir.File("passwords"), "lab", "right-one"});
  ASSERT_EQ(passwd.Wait(), 0);
  std::filesystem::permissions(brokerDir.File("passwords"), std::filesystem::perms::all);
  TestBroker broker(brokerDir.Path(), "password_file " + brokerDir.File("passwords") + "\n");
  ASSERT_TRUE(broker.Start()) << broker.Log();
  setenv("TEMPLOGGER_MQTT_USER", "lab", 1);
  setenv("TEMPLOGGER_MQTT_PASSWORD", "wrong-one", 1);
  PublishingProgram program(work.Path().string(), meter.linkPath(), broker.Url());
  ASSERT_TRUE(WaitFor([&] { return Records(work).size() >= 5; }, 40000)) << program.Errors();
  const std::string errors = program.Errors();
  const std::size_t told = errors.find("refused the connection");
  ASSERT_NE(told, std::string::npos) << errors;
  EXPECT_EQ(told, errors.rfind("refused the connection")) << "told once: " << errors;
  EXPECT_NE(errors.find("TEMPLOGGER_MQTT_PASSWORD"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("wrong-one"), std::string::npos) << "never shown";
  ExpectSteadyRecords(Records(work));
}

// A broker that accepts every connection and drops it at once (one that takes the session
// away for another client with the same id does the same) is no recovery: one line, however
// many tries, and no "again".
TEST_F(PublishingProgramTest, ABrokerThatDropsEveryConnectionAtOnceIsToldOnce) {
  ScriptedBroker broker({true, ScriptedBroker::Accepted(), ScriptedBroker::Script::Then::Close});
  ASSERT_TRUE(broker.Listening());
  PublishingProgram program(work.Path().string(), meter.linkPath(), broker.Url());
  ASSERT_TRUE(WaitFor([&] { return broker.Connections() >= 1; }, 20000)) << program.Errors();
  std::this_thread::sleep_for(std::chrono::seconds(8));
  const std::string errors = program.Errors();
  const std::size_t told = errors.find("cannot publish");
  ASSERT_NE(told, std::string::npos) << errors;
  EXPECT_EQ(told, errors.rfind("cannot publish")) << "told once: " << errors;
  EXPECT_NE(errors.find("just after accepting it"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("again"), std::string::npos) << "no recovery: " << errors;
  // Tries after waits of 0.5, 1, 2 and 4 s: five in eight seconds, where a try every half
  // second would make sixteen.
  EXPECT_LE(broker.Connections(), 6);
}

// Closed while the broker is away: the log has every reading, and standard error says how many
// the broker lacks, in one line that names it.
TEST_F(PublishingProgramTest, ReadingsTheBrokerNeverTookAreCountedAtTheEnd) {
  const std::string away = "mqtt://127.0.0.1:" + std::to_string(FreeLoopbackPort());
  PublishingProgram program(work.Path().string(), meter.linkPath(), away);
  ASSERT_TRUE(WaitFor([&] { return Records(work).size() >= 3; }, 40000)) << program.Errors();
  EXPECT_EQ(program.End(), 0) << program.Errors();
  const std::size_t logged = Records(work).size();
  const std::string errors = program.Errors();
  const std::string line = std::to_string(logged) + " readings were not published to " + away +
                           "; the log has them all.";
  const std::size_t told = errors.find(line);
  ASSERT_NE(told, std::string::npos) << "'" << line << "' in:\n" << errors;
  EXPECT_EQ(told, errors.rfind(line)) << "one line: " << errors;
  EXPECT_EQ(errors.find("not published"), errors.rfind("not published")) << errors;
}

}  // namespace

// The publisher against brokers that misbehave as no real one does on purpose, scripted on a
// loopback socket of the test's own: one that closes at once, answers with garbage, accepts and
// then closes or talks garbage, refuses in words MQTT has not, or announces a packet of 256 MB.
// Each is told once, in words that fit (never "Success", never the password when the password
// is not the cause), tried again after growing waits, and costs no memory worth the name.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "publish/MqttPublisher.h"
#include "tests/publish/PublishingCase.h"
#include "tests/support/ScriptedBroker.h"

namespace {

using Script = ScriptedBroker::Script;
using Then = Script::Then;

struct Misbehaviour {
  const char* name;
  Script script;
  const char* says;  // what the one line of trouble says
};

void PrintTo(const Misbehaviour& row, std::ostream* out) { *out << row.name; }

class MisbehavingBroker : public Publishing, public testing::WithParamInterface<Misbehaviour> {};

TEST_P(MisbehavingBroker, IsToldOnceInFittingWordsAndTriedAgainLessAndLessOften) {
  ScriptedBroker broker(GetParam().script);
  ASSERT_TRUE(broker.Listening());
  PublishSettings settings = Settings(broker.Url());
  settings.longestRetryMs = 30000;
  MqttPublisher publisher(settings, told);
  publisher.SetMeter("/dev/ttyUSB0", "P-310", true);
  for (int count = 1; count <= 3; ++count) publisher.Publish(Reading(count));
  std::this_thread::sleep_for(std::chrono::seconds(5));

  const std::vector<std::string> troubles = told.Troubles();
  ASSERT_EQ(troubles.size(), 1u) << told.All();
  EXPECT_TRUE(Contains(troubles[0], GetParam().says)) << troubles[0];
  EXPECT_FALSE(Contains(troubles[0], "Success")) << troubles[0];
  EXPECT_FALSE(Contains(troubles[0], "password")) << "not the cause: " << troubles[0];
  EXPECT_TRUE(told.Recoveries().empty()) << "no recovery without a broker that works\n"
                                         << told.All();
  // Tries at 0, 0.5, 1.5 and 3.5 s: four in five seconds, where a try every half second would
  // make ten.
  EXPECT_GE(broker.Connections(), 2) << "tried again";
  EXPECT_LE(broker.Connections(), 5);
  EXPECT_EQ(publisher.Snapshot().queued, 3u) << "every reading kept for a broker that works";
}

// 0x27: a CONNACK with flags MQTT forbids, announcing 2,590 bytes; what follows is noise.
const std::string kGarbage("\x27\x9e\x14\x33\xc8\x01", 6);

INSTANTIATE_TEST_SUITE_P(
    Scripted, MisbehavingBroker,
    testing::Values(
        Misbehaviour{"ClosesAtOnce", {false, "", Then::Close}, "the broker closed the connection"},
        Misbehaviour{"AnswersAsAWebServer",
                     {true, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n", Then::Close},
                     "not MQTT"},
        Misbehaviour{"TalksNoiseAndWaits",
                     {true, std::string("\xff\xfe\x13\x37\x00\x42\x99", 7), Then::StayOpen},
                     "not MQTT"},
        Misbehaviour{"AcceptsThenCloses",
                     {true, ScriptedBroker::Accepted(), Then::Close},
                     "closed the connection just after accepting it"},
        Misbehaviour{"AcceptsThenTalksNoiseAndCloses",
                     {true, ScriptedBroker::Accepted() + kGarbage, Then::Close},
                     "closed the connection in the middle of a message"},
        Misbehaviour{"AcceptsThenTalksNoiseAndWaits",
                     {true, ScriptedBroker::Accepted() + kGarbage, Then::StayOpen},
                     "no acknowledgement"},
        Misbehaviour{
            "AcceptsThenRefuses",
            {true, ScriptedBroker::Accepted() + std::string("\x20\x02\x00\x05", 4), Then::StayOpen},
            "not MQTT"},
        Misbehaviour{"RefusesWithACodeMqttHasNot",
                     {true, std::string("\x20\x02\x00\x87", 4), Then::StayOpen},
                     "not MQTT"},
        Misbehaviour{"RejectsTheClientId",
                     {true, std::string("\x20\x02\x00\x02", 4), Then::StayOpen},
                     "rejected the client id"}),
    [](const testing::TestParamInfo<Misbehaviour>& row) { return std::string(row.param.name); });

// The resident memory of this process, in kB: now, and the most it has been.
long MemoryKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return -1;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A sanitizer's allocator maps and tracks the library's allocation of the announced size by
// itself (137 MB of it under ThreadSanitizer), so the process's memory says nothing of ours
// there; the plain build measures it, and every build checks that the connection is left.
constexpr bool kMemoryIsOurs = false;
#else
constexpr bool kMemoryIsOurs = true;
#endif

// libmosquitto would take a packet of any announced size, filling it as the bytes come; the
// logger needs nothing from a broker beyond a few bytes an acknowledgement.
TEST_F(Publishing, ABrokerAnnouncingAHugePacketIsLeftBeforeItFillsTheMemory) {
  // About 2 MB are taken in fact, of a packet of 256 MB.
  constexpr long kMostGrowthKb = 8 * 1024;
  ScriptedBroker broker(
      {true, ScriptedBroker::Accepted() + ScriptedBroker::HugePacketHead(), Then::Stream});
  ASSERT_TRUE(broker.Listening());
  const long before = MemoryKb("VmRSS:");
  ASSERT_GT(before, 0);
  PublishSettings settings = Settings(broker.Url());
  settings.longestRetryMs = 30000;
  {
    MqttPublisher publisher(settings, told);
    publisher.SetMeter("/dev/ttyUSB0", "P-310", true);
    publisher.Publish(Reading(1));
    long most = before;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      most = std::max(most, MemoryKb("VmRSS:"));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (kMemoryIsOurs) {
      EXPECT_LT(most - before, kMostGrowthKb) << "kB more, of 256 MB";
    }
    EXPECT_EQ(publisher.Snapshot().queued, 1u);
  }
  // The kernel's count holds even a peak between two looks.
  if (kMemoryIsOurs) {
    EXPECT_LT(MemoryKb("VmHWM:") - before, kMostGrowthKb) << "kB at the most";
  }
  const std::vector<std::string> troubles = told.Troubles();
  ASSERT_EQ(troubles.size(), 1u) << told.All();
  EXPECT_TRUE(Contains(troubles[0], "more than the logger asks for")) << troubles[0];
  EXPECT_TRUE(told.Recoveries().empty()) << told.All();
  EXPECT_GE(broker.Connections(), 2) << "tried again";
  EXPECT_LE(broker.Connections(), 5);
  EXPECT_LT(broker.Streamed(), 64u * 1024 * 1024) << "bytes taken from the broker";
}

}  // namespace

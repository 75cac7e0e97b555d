// Publishing figures against a local broker.
#include "bench/PublishFigures.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "publish/MqttPublisher.h"
#include "tests/support/TestBroker.h"

namespace {

using Steady = std::chrono::steady_clock;
constexpr int kQueued = 10000;

class Quiet : public PublishListener {
 public:
  void PublishingTrouble(const std::string&) override {}
  void PublishingRecovered(const std::string&) override {}
  void PublishingNote(const std::string&) override {}
};

PublishedReading Reading(int count) {
  PublishedReading reading;
  reading.time = 46367.5 + count / 43200.0;
  reading.count = count;
  reading.reading = "+0021.5";
  reading.value = 21.5;
  reading.model = "P-310";
  return reading;
}

PublishSettings Settings(const TestBroker& broker) {
  PublishSettings settings;
  settings.broker = std::get<BrokerAddress>(ParseBrokerAddress(broker.Url()));
  settings.prefix = "bench";
  settings.longestRetryMs = 500;
  return settings;
}

double MsSince(Steady::time_point start) {
  return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

}  // namespace

std::vector<Figure> PublishFigures(const std::string& work) {
  const std::filesystem::path dir = std::filesystem::path(work) / "broker";
  std::filesystem::create_directories(dir);
  std::filesystem::permissions(dir, std::filesystem::perms::all);
  TestBroker broker(dir);
  if (!broker.Start()) {
    std::fprintf(stderr, "bench: the broker (mosquitto) did not start:\n%s\n",
                 broker.Log().c_str());
    return {};
  }
  Quiet quiet;

  // What a sample costs the thread that hands it over, while the broker takes them: the
  // cycle's own cost grows by no more than this.
  Figure handOver{"a sample handed to the publisher, broker connected", "us", {}, 1000};
  {
    MqttPublisher publisher(Settings(broker), quiet);
    publisher.SetMeter("/dev/ttyUSB0", "P-310", true);
    for (int count = 1; count <= 2000; ++count) {
      const auto start = Steady::now();
      publisher.Publish(Reading(count));
      handOver.samples.push_back(MsSince(start) * 1000);
      // About as often as a fast meter answers, so the broker keeps pace as it would.
      if (count % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    WaitFor([&] { return publisher.Snapshot().acknowledged == 2000; }, 20000);
  }

  // Readings queued while the broker was away, sent once it is back: from the connection to
  // the last acknowledgement.
  Figure flush{"10,000 queued readings sent after a reconnect", "ms", {}, 2000};
  for (int run = 0; run < 5; ++run) {
    broker.Stop();
    MqttPublisher publisher(Settings(broker), quiet);
    publisher.SetMeter("/dev/ttyUSB0", "P-310", true);
    for (int count = 1; count <= kQueued; ++count) publisher.Publish(Reading(count));
    if (!broker.Start()) break;
    WaitFor([&] { return publisher.Snapshot().connected; }, 10000);
    const auto connected = Steady::now();
    if (!WaitFor([&] { return publisher.Snapshot().acknowledged == kQueued; }, 30000)) {
      flush.samples.push_back(30000);
      continue;
    }
    flush.samples.push_back(MsSince(connected));
  }
  return {handOver, flush};
}

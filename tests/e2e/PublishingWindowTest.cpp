// Publishing set up in the window's Options dialog, as a user does it: the choices kept in a
// file only its owner can read and taking effect at once; a measurement whose readings reach a
// real broker (Debian's mosquitto, started by the test); the caption telling while they do
// not; a held measurement said "offline"; new options while readings wait for the broker; an
// address that is none refused where it is typed; and a broker given on the command line shown,
// and kept whatever else is chosen.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/LoggerState.h"
#include "publish/CommandLineBroker.h"
#include "publish/PublishOptions.h"
#include "tests/support/ChooseOptions.h"
#include "tests/support/EventWait.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/TestBroker.h"
#include "ui/OptionsDialog.h"

namespace {

class PublishingWindow : public LoggerFixture {
 protected:
  void SetUp() override {
    UseFakeClock(kMeterShare);
    AddMeter({"--temp", "22.5"});
    StartWindow();
  }

  std::string Topic(const char* leaf, const std::string& prefix = "lab/one") {
    const std::string link = Meter().linkPath();
    return prefix + "/" + link.substr(link.rfind('/') + 1) + "/" + leaf;
  }
  QString Caption() const { return form->windowTitle(); }

  TempWorkDir brokerDir;
};

TEST_F(PublishingWindow, ChosenInOptionsKeptPrivateAndPublishedAtOnce) {
  TestBroker broker(brokerDir.Path());
  ASSERT_TRUE(broker.Start()) << broker.Log();
  Subscriber subscriber(broker.Port(), "lab/one/#", "dashboard");
  ASSERT_TRUE(WaitUntilSubscribed(subscriber, broker.Port(), "lab/one/probe"));

  ChooseOptions(*form, [&](OptionsDialog& dialog) {
    EXPECT_TRUE(dialog.Broker()->text().isEmpty()) << "nothing published unless chosen";
    dialog.Broker()->setText(QString::fromStdString(broker.Url()));
    dialog.TopicPrefix()->setText(QStringLiteral("lab/one"));
    dialog.Password()->setText(QStringLiteral("kept-private"));
    dialog.accept();
  });
  ASSERT_NE(form->Publishing(), nullptr);
  const auto file = std::filesystem::path(PublishOptionsFile());
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(LoadPublishOptions().url, broker.Url());
  EXPECT_FALSE(std::filesystem::exists("config.kav")) << "the design's settings file untouched";

  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(WaitUntil([&] { return subscriber.On(Topic("reading")).size() >= 3; }, kPatienceMs))
      << broker.Log();
  EXPECT_EQ(subscriber.On(Topic("status")), std::vector<std::string>{"online"});

  // The broker goes: the caption says so while it is away, and no more once it is back.
  broker.Stop();
  ASSERT_TRUE(WaitUntil(
      [&] { return Caption().contains(QStringLiteral("readings not reaching the MQTT broker")); },
      kPatienceMs))
      << Caption().toStdString();
  ASSERT_TRUE(broker.Start());
  ASSERT_TRUE(WaitUntil([&] { return !Caption().contains(QStringLiteral("MQTT")); }, kPatienceMs))
      << Caption().toStdString();

  ASSERT_TRUE(HoldUntilResting());
  ASSERT_TRUE(WaitUntil([&] { return subscriber.On(Topic("status")).size() >= 2; }, kPatienceMs));
  EXPECT_EQ(subscriber.On(Topic("status")).back(), "offline") << "held: no readings to come";
}

struct Arrival {
  std::string topic;
  int count;
};

// The readings `subscriber` received on `topics`, in the order they came.
std::vector<Arrival> Arrivals(Subscriber& subscriber, const std::vector<std::string>& topics) {
  std::vector<Arrival> arrivals;
  for (const std::string& line : subscriber.Lines()) {
    const std::size_t blank = line.find(' ');
    const std::string topic = line.substr(0, blank);
    if (blank == std::string::npos ||
        std::find(topics.begin(), topics.end(), topic) == topics.end())
      continue;
    const QJsonObject reading =
        QJsonDocument::fromJson(QByteArray::fromStdString(line.substr(blank + 1))).object();
    arrivals.push_back({topic, reading.value(QStringLiteral("count")).toInt(-1)});
  }
  return arrivals;
}

// The counts in the order they first came: a reading in flight when the broker went may come
// twice, at least once is what QoS 1 promises.
std::vector<int> FirstCounts(const std::vector<Arrival>& arrivals) {
  std::vector<int> counts;
  for (const Arrival& arrival : arrivals) {
    if (std::find(counts.begin(), counts.end(), arrival.count) == counts.end())
      counts.push_back(arrival.count);
  }
  return counts;
}

// OK in Options while readings wait for a broker that is away: the publisher takes the new
// options with its queue, and once the broker is back every reading reaches it, in order, the
// waiting ones under the new prefix.
TEST_F(PublishingWindow, NewOptionsWhileTheBrokerIsAwayLoseNoReading) {
  TestBroker broker(brokerDir.Path());
  ASSERT_TRUE(broker.Start()) << broker.Log();
  Subscriber subscriber(broker.Port(), "lab/#", "dashboard");
  ASSERT_TRUE(WaitUntilSubscribed(subscriber, broker.Port(), "lab/probe"));
  ChooseOptions(*form, [&](OptionsDialog& dialog) {
    dialog.Broker()->setText(QString::fromStdString(broker.Url()));
    dialog.TopicPrefix()->setText(QStringLiteral("lab/one"));
    dialog.accept();
  });
  const PublishingLink* link = form->Publishing();
  ASSERT_NE(link, nullptr);
  const std::vector<std::string> topics = {Topic("reading"), Topic("reading", "lab/two")};

  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(WaitUntil([&] { return subscriber.On(Topic("reading")).size() >= 3; }, kPatienceMs))
      << broker.Log();
  broker.Stop();
  const int32_t atStop = LoggerState.SampleCount;
  ASSERT_TRUE(WaitUntil(
      [&] { return Caption().contains(QStringLiteral("readings not reaching the MQTT broker")); },
      kPatienceMs));
  ASSERT_TRUE(AwaitSamples(atStop + 3));

  ChooseOptions(*form, [&](OptionsDialog& dialog) {
    dialog.TopicPrefix()->setText(QStringLiteral("lab/two"));
    dialog.accept();
  });
  EXPECT_EQ(form->Publishing(), link) << "the same publisher, and its queue with it";
  const int32_t atChange = LoggerState.SampleCount;
  ASSERT_TRUE(AwaitSamples(atChange + 3));
  ASSERT_TRUE(broker.Start()) << broker.Log();
  ASSERT_TRUE(WaitUntil([&] { return !Caption().contains(QStringLiteral("MQTT")); }, kPatienceMs))
      << Caption().toStdString();
  ASSERT_TRUE(HoldUntilResting());
  const int32_t last = LoggerState.SampleCount;
  ASSERT_TRUE(WaitUntil(
      [&] { return FirstCounts(Arrivals(subscriber, topics)).size() >= std::size_t(last); },
      kPatienceMs))
      << FirstCounts(Arrivals(subscriber, topics)).size() << " of " << last;
  RunEventsFor(300);

  const std::vector<Arrival> arrivals = Arrivals(subscriber, topics);
  std::vector<int> everyOne;
  for (int count = 1; count <= last; ++count) everyOne.push_back(count);
  EXPECT_EQ(FirstCounts(arrivals), everyOne) << "every reading, in order";
  std::map<int, int> times;
  for (const Arrival& arrival : arrivals) {
    ++times[arrival.count];
    if (arrival.count > atStop) {
      EXPECT_EQ(arrival.topic, Topic("reading", "lab/two"))
          << "reading " << arrival.count << " waited, and goes where the options now say";
    }
  }
  for (int count = atStop + 1; count <= last; ++count) {
    EXPECT_EQ(times[count], 1) << "reading " << count << " taken while the broker was away";
  }
}

TEST_F(PublishingWindow, AnAddressThatIsNoneIsRefusedAndNothingChanges) {
  ChooseOptions(*form, [&](OptionsDialog& dialog) {
    dialog.Broker()->setText(QStringLiteral("http://broker.lab"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "kept open for the address to be mended";
    EXPECT_TRUE(dialog.Problem(BrokerField::Address)
                    ->text()
                    .remove(QChar(0x2060))
                    .startsWith(QStringLiteral("'http://broker.lab' is no broker address")))
        << dialog.Problem(BrokerField::Address)->text().toStdString();
    dialog.reject();
  });
  EXPECT_TRUE(dialogs.Texts("error").empty());
  EXPECT_EQ(form->Publishing(), nullptr);
  EXPECT_TRUE(LoadPublishOptions().url.empty());
}

// Started as `templogger --mqtt URL` with no broker in the options file: the dialog shows that
// broker, not to be changed there, and OK with Home Assistant ticked goes on publishing to it;
// the options file keeps its own (no) broker and takes the rest.
TEST_F(PublishingWindow, TheCommandLinesBrokerIsShownAndKeptAfterOk) {
  TestBroker broker(brokerDir.Path());
  ASSERT_TRUE(broker.Start()) << broker.Log();
  Subscriber subscriber(broker.Port(), "#");
  ASSERT_TRUE(WaitUntilSubscribed(subscriber, broker.Port(), "probe"));
  PublishOptions saved;
  saved.prefix = "lab/one";
  SavePublishOptions(saved);
  ASSERT_EQ(LoadPublishOptions(), saved);
  // As the program starts with --mqtt.
  const CommandLineBroker given{broker.Url(), std::nullopt};
  form->KeepCommandLineBroker(given);
  auto settings = PublishSettingsOf(WithCommandLineBroker(LoadPublishOptions(), given));
  ASSERT_TRUE(std::holds_alternative<PublishSettings>(settings));
  form->StartPublishing(std::get<PublishSettings>(std::move(settings)));
  ASSERT_TRUE(ConnectAndMeasure());
  ASSERT_TRUE(WaitUntil([&] { return subscriber.On(Topic("reading")).size() >= 2; }, kPatienceMs))
      << broker.Log();

  ChooseOptions(*form, [&](OptionsDialog& dialog) {
    EXPECT_EQ(dialog.Broker()->text().toStdString(), broker.Url());
    EXPECT_TRUE(dialog.Broker()->isReadOnly());
    EXPECT_TRUE(dialog.CaFile()->isReadOnly()) << "the CA goes with the command line's broker";
    EXPECT_TRUE(dialog.CommandLineNote()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.CommandLineNote()->text().contains(QStringLiteral("command line")));
    EXPECT_EQ(dialog.TopicPrefix()->text(), QStringLiteral("lab/one"));
    dialog.HomeAssistant()->setChecked(true);
    dialog.accept();
  });
  ASSERT_NE(form->Publishing(), nullptr) << "publishing stopped";
  const auto announced = [&] {
    for (const std::string& line : subscriber.Lines()) {
      if (line.rfind("homeassistant/sensor/", 0) == 0) return true;
    }
    return false;
  };
  ASSERT_TRUE(WaitUntil(announced, kPatienceMs)) << broker.Log();
  const std::size_t before = subscriber.On(Topic("reading")).size();
  ASSERT_TRUE(
      WaitUntil([&] { return subscriber.On(Topic("reading")).size() >= before + 2; }, kPatienceMs))
      << "the readings go on to the command line's broker";
  const PublishOptions kept = LoadPublishOptions();
  EXPECT_TRUE(kept.url.empty()) << "the command line's broker is this run's only: " << kept.url;
  EXPECT_TRUE(kept.homeAssistant);
  EXPECT_EQ(kept.prefix, "lab/one");
}

}  // namespace

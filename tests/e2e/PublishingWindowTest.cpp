// Publishing set up in the window's Options dialog, as a user does it: the choices kept in a
// file only its owner can read and taking effect at once; a measurement whose readings reach a
// real broker (Debian's mosquitto, started by the test); the caption telling while they do
// not; a held measurement said "offline"; and an address that is none refused with a message.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <filesystem>
#include <string>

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

  std::string Topic(const char* leaf) {
    const std::string link = Meter().linkPath();
    return "lab/one/" + link.substr(link.rfind('/') + 1) + "/" + leaf;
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

TEST_F(PublishingWindow, AnAddressThatIsNoneIsRefusedAndNothingChanges) {
  ChooseOptions(*form, [&](OptionsDialog& dialog) {
    dialog.Broker()->setText(QStringLiteral("http://broker.lab"));
    dialog.accept();
  });
  ASSERT_EQ(dialogs.Texts("error").size(), 1);
  EXPECT_TRUE(dialogs.Texts("error")[0].startsWith(
      QStringLiteral("The MQTT options were not changed: 'http://broker.lab' is no broker "
                     "address")))
      << dialogs.Texts("error")[0].toStdString();
  EXPECT_EQ(form->Publishing(), nullptr);
  EXPECT_TRUE(LoadPublishOptions().url.empty());
}

}  // namespace

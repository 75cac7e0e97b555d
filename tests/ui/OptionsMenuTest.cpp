// The Options menu after Help: its dialog shows the alarm options, keeps what is chosen in the
// user's configuration (never in the settings file of the design) and a new window starts with
// it; the sound repeats while an alarm lasts until it is acknowledged. A save that fails (a full
// disk, a link at the file's name) says what failed and leaves the files as they were.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <filesystem>
#include <memory>

#include "core/LoggerState.h"
#include "notify/AlarmOptions.h"
#include "notify/AlarmWatch.h"
#include "publish/PublishOptions.h"
#include "tests/support/ChooseOptions.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FillUp.h"
#include "tests/support/ScopedConfigHome.h"
#include "tests/support/ScopedTmpfs.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/support/WholeFile.h"
#include "ui/AlarmSound.h"
#include "ui/OptionsDialog.h"
#include "ui/RS_23.h"

namespace {

class OptionsMenu : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove(AlarmOptionsFile());
    ResetLoggerState();
    form = std::make_unique<TForm1>(dialogs, clock);
    form->show();
  }

  TempWorkDir dir;
  ScriptedDialogs dialogs;
  FakeClock clock;
  std::unique_ptr<TForm1> form;
};

TEST_F(OptionsMenu, AfterHelpWithItsTwoItems) {
  auto* options = qobject_cast<QMenu*>(form->OptionsItem()->parent());
  ASSERT_NE(options, nullptr);
  QStringList items;
  for (QAction* action : options->actions()) items << action->text();
  EXPECT_EQ(items, (QStringList{"Options...", "Acknowledge alarm"}));
  EXPECT_EQ(form->MainMenu1->actions().last(), options->menuAction());
  EXPECT_FALSE(form->AcknowledgeItem()->isEnabled()) << "nothing to acknowledge";
}

TEST_F(OptionsMenu, DefaultsShownChoicesKeptAndANewWindowStartsWithThem) {
  ChooseOptions(*form, [](OptionsDialog& dialog) {
    EXPECT_TRUE(dialog.Notifications()->isChecked());
    EXPECT_FALSE(dialog.Sound()->isChecked());
    EXPECT_EQ(dialog.SilenceMinutes()->value(), 1);
    dialog.Notifications()->setChecked(false);
    dialog.Sound()->setChecked(true);
    dialog.SilenceMinutes()->setValue(5);
    dialog.accept();
  });
  EXPECT_FALSE(form->Alarms().Options().notifications);
  EXPECT_TRUE(form->Alarms().Options().sound);
  EXPECT_EQ(form->Alarms().Options().silenceMinutes, 5);
  EXPECT_FALSE(std::filesystem::exists("config.kav")) << "the design's settings file untouched";

  form.reset();
  form = std::make_unique<TForm1>(dialogs, clock);
  EXPECT_FALSE(form->Alarms().Options().notifications);
  EXPECT_TRUE(form->Alarms().Options().sound);
  EXPECT_EQ(form->Alarms().Options().silenceMinutes, 5);
}

TEST_F(OptionsMenu, CancelKeepsWhatWasThere) {
  ChooseOptions(*form, [](OptionsDialog& dialog) {
    dialog.Notifications()->setChecked(false);
    dialog.reject();
  });
  EXPECT_TRUE(form->Alarms().Options().notifications);
  EXPECT_FALSE(std::filesystem::exists(AlarmOptionsFile()));
}

TEST_F(OptionsMenu, AFullDiskKeepsBothFilesAsTheyWereAndSaysSo) {
  MOUNT_TMPFS_OR_SKIP(tmpfs, dir.File("mnt"), "size=16k");
  const ScopedConfigHome onTheSmallDisk(dir.File("mnt"));
  PublishOptions kept;
  kept.url = "mqtt://127.0.0.1:1";
  kept.user = "lab";
  kept.password = "secret";
  ASSERT_FALSE(SavePublishOptions(kept));
  ASSERT_FALSE(SaveAlarmOptions(AlarmOptions{}));
  const std::string mqtt = ReadFile(PublishOptionsFile());
  const std::string options = ReadFile(AlarmOptionsFile());
  ASSERT_NE(mqtt.find("password=secret"), std::string::npos) << mqtt;
  ASSERT_TRUE(FillUp(dir.File("mnt/filler")));

  ChooseOptions(*form, [](OptionsDialog& dialog) {
    EXPECT_EQ(dialog.Broker()->text(), QStringLiteral("mqtt://127.0.0.1:1"));
    dialog.Sound()->setChecked(true);
    dialog.TopicPrefix()->setText(QStringLiteral("lab/two"));
    dialog.accept();
  });
  const std::string full =
      " cannot be written (the disk is full), and it is left as it was. They apply until the "
      "program ends.";
  EXPECT_EQ(dialogs.Texts("error").join(QLatin1Char('\n')).toStdString(),
            "The alarm options could not be kept: " + AlarmOptionsFile() + full +
                "\nThe MQTT options could not be kept: " + PublishOptionsFile() + full);
  EXPECT_EQ(ReadFile(PublishOptionsFile()), mqtt) << "address, user and password as they were";
  EXPECT_EQ(ReadFile(AlarmOptionsFile()), options);
  EXPECT_TRUE(form->Alarms().Options().sound) << "the choice applies all the same";
}

TEST_F(OptionsMenu, ALinkAtTheOptionsFileIsNotWrittenThrough) {
  const ScopedConfigHome home(dir.File("config"));
  std::filesystem::create_directories(dir.File("config/templogger"));
  WriteFile(dir.File("elsewhere.conf"), "someone else's file\n");
  std::filesystem::create_symlink(dir.File("elsewhere.conf"), AlarmOptionsFile());

  ChooseOptions(*form, [](OptionsDialog& dialog) {
    dialog.Sound()->setChecked(true);
    dialog.accept();
  });
  EXPECT_EQ(dialogs.Texts("error").join(QLatin1Char('\n')).toStdString(),
            "The alarm options could not be kept: " + AlarmOptionsFile() +
                " is a symbolic link, and it is left alone. They apply until the program ends.");
  EXPECT_TRUE(std::filesystem::is_symlink(AlarmOptionsFile()));
  EXPECT_EQ(ReadFile(dir.File("elsewhere.conf")), "someone else's file\n");
  EXPECT_TRUE(form->Alarms().Options().sound);
}

TEST_F(OptionsMenu, SoundRepeatsWhileTheAlarmLastsUntilAcknowledged) {
  ChooseOptions(*form, [](OptionsDialog& dialog) {
    dialog.Sound()->setChecked(true);
    dialog.accept();
  });
  form->CheckBox3->setChecked(true);
  form->Edit4->setText("25");
  form->Presenter().EvaluateAlarm(26.0);
  EXPECT_EQ(dialogs.beeps, 1) << "at once";
  EXPECT_TRUE(form->AcknowledgeItem()->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return dialogs.beeps >= 2; }, 10000)) << "and again";

  form->AcknowledgeItem()->trigger();
  EXPECT_FALSE(form->Sound().Sounding());
  EXPECT_FALSE(form->AcknowledgeItem()->isEnabled());
  form->Presenter().EvaluateAlarm(26.5);
  EXPECT_FALSE(form->Sound().Sounding()) << "the same alarm stays quiet";

  form->Presenter().EvaluateAlarm(24.0);
  form->Presenter().EvaluateAlarm(25.0);
  EXPECT_TRUE(form->Sound().Sounding()) << "a new alarm sounds again";
  form->Presenter().EvaluateAlarm(23.0);
  EXPECT_FALSE(form->Sound().Sounding()) << "a cleared alarm is quiet";
}

TEST_F(OptionsMenu, NoSoundUnlessChosen) {
  form->CheckBox3->setChecked(true);
  form->Edit4->setText("25");
  form->Presenter().EvaluateAlarm(26.0);
  EXPECT_FALSE(form->Sound().Sounding());
  EXPECT_EQ(dialogs.beeps, 0);
}

}  // namespace

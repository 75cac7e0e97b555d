// The Options menu after Help: its dialog shows the alarm options, keeps what is chosen in the
// user's configuration (never in the settings file of the design) and a new window starts with
// it; the sound repeats while an alarm lasts until it is acknowledged. A save that fails (a full
// disk, a link at the file's name) says what failed and leaves the files as they were. The
// broker's options are taken only once they can be used: OK keeps the dialog open, with what is
// wrong under the field and all that was typed. "Try the broker" says in the dialog what came of
// one connection to a real broker, a closed port or a socket that never answers, and a dialog
// closed during a try lets go of it.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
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
#include "tests/support/TestBroker.h"
#include "tests/support/WholeFile.h"
#include "ui/AlarmSound.h"
#include "ui/BrokerTryButton.h"
#include "ui/OptionsDialog.h"
#include "ui/RS_23.h"

namespace {

class OptionsMenu : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove(AlarmOptionsFile());
    std::filesystem::remove(PublishOptionsFile());
    ResetLoggerState();
    form = std::make_unique<TForm1>(dialogs, clock);
    form->show();
  }

  // A reading of `value` handed out as the window hands out each sample: the sound follows the
  // alarm's watch.
  void HandOut(double value) {
    form->HandOut(form->SampleOf(CycleEvent::Sample(clock.Now(), "", value, 0)));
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
  const QList<QAction*> menus = form->MainMenu1->actions();
  EXPECT_EQ(menus.indexOf(options->menuAction()), menus.indexOf(form->Pomoc1->menuAction()) + 1);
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
  HandOut(26.0);
  EXPECT_EQ(dialogs.beeps, 1) << "at once";
  EXPECT_TRUE(form->AcknowledgeItem()->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return dialogs.beeps >= 2; }, 10000)) << "and again";

  form->AcknowledgeItem()->trigger();
  EXPECT_FALSE(form->Sound().Sounding());
  EXPECT_FALSE(form->AcknowledgeItem()->isEnabled());
  HandOut(26.5);
  EXPECT_FALSE(form->Sound().Sounding()) << "the same alarm stays quiet";

  HandOut(24.0);
  HandOut(25.0);
  EXPECT_TRUE(form->Sound().Sounding()) << "a new alarm sounds again";
  HandOut(23.0);
  EXPECT_FALSE(form->Sound().Sounding()) << "a cleared alarm is quiet";
}

TEST_F(OptionsMenu, NoSoundUnlessChosen) {
  form->CheckBox3->setChecked(true);
  form->Edit4->setText("25");
  HandOut(26.0);
  EXPECT_FALSE(form->Sound().Sounding());
  EXPECT_EQ(dialogs.beeps, 0);
}

// The dialog's field for `field`.
QLineEdit* FieldOf(const OptionsDialog& dialog, BrokerField field) {
  switch (field) {
    case BrokerField::Address:
      return dialog.Broker();
    case BrokerField::CaFile:
      return dialog.CaFile();
    case BrokerField::Prefix:
      break;
  }
  return dialog.TopicPrefix();
}

// All the dialog shows of the broker's options, to see that nothing typed is lost.
QStringList Typed(const OptionsDialog& dialog) {
  return {dialog.Broker()->text(),
          dialog.CaFile()->text(),
          dialog.TopicPrefix()->text(),
          QString::number(dialog.QueueSize()->value()),
          dialog.HomeAssistant()->isChecked() ? QStringLiteral("announced") : QString(),
          dialog.User()->text(),
          dialog.Password()->text()};
}

// The text of `label` without the joiners that hold its addresses together, as it reads.
QString Read(const QLabel& label) {
  QString text = label.text();
  text.remove(QChar(0x2060));
  return text;
}

// Whether every address ("mqtt://...") in the label's text stays on one line, laid out as the
// label lays out its text (at word boundaries), at any width the dialog may give it.
bool AddressesStayWhole(const QLabel& label) {
  for (int width = 40; width <= 600; width += 10) {
    QTextDocument document;
    document.setDefaultFont(label.font());
    document.setDocumentMargin(0);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(wrap);
    document.setPlainText(label.text());
    document.setTextWidth(width);
    document.documentLayout()->documentSize();
    const QTextBlock block = document.begin();
    const QTextLayout& layout = *block.layout();
    qsizetype start = 0;
    for (const QString& word : block.text().split(QLatin1Char(' '))) {
      QString bare = word;
      bare.remove(QChar(0x2060));
      if (bare.contains(QStringLiteral("://")) &&
          layout.lineForTextPosition(static_cast<int>(start)).lineNumber() !=
              layout.lineForTextPosition(static_cast<int>(start + word.size() - 1)).lineNumber()) {
        return false;
      }
      start += word.size() + 1;
    }
  }
  return true;
}

TEST_F(OptionsMenu, BrokerOptionsThatCannotBeUsedKeepTheDialogOpenWithAllThatWasTyped) {
  WriteFile(dir.File("ca.pem"), "-----BEGIN CERTIFICATE-----\n");
  const struct {
    const char* name;
    QString broker;
    QString caFile;
    QString prefix;
    BrokerField field;
    const char* says;
  } cases[] = {
      {"wildcards", "mqtts://broker.lab", "", "lab/+/#", BrokerField::Prefix,
       "holds '+', a wildcard"},
      {"TAB", "mqtts://broker.lab", "", "lab\tone", BrokerField::Prefix, "holds a TAB"},
      {"long", "mqtts://broker.lab", "", QString(70000, QLatin1Char('a')), BrokerField::Prefix,
       "bytes long; keep it to 200 bytes"},
      {"broker's own", "mqtts://broker.lab", "", "$SYS/lab", BrokerField::Prefix,
       "starts with '$'"},
      {"password", "mqtt://lab:secret@broker.lab:99999", "", "lab", BrokerField::Address,
       "a user name or password in the broker's address"},
      {"scheme", "http://broker.lab", "", "", BrokerField::Address,
       "'http://broker.lab' is no broker address; write mqtt://host:port"},
      {"port", "mqtt://cold-room.lab:99999", "", "", BrokerField::Address,
       "'mqtt://cold-room.lab:99999' has no valid port"},
      {"CA in clear", "mqtt://cold-room.lab:1883", "ca.pem", "", BrokerField::CaFile,
       "a CA file is for a TLS connection, and mqtt://cold-room.lab:1883 is not encrypted"},
      {"no CA", "mqtts://broker.lab", "missing.pem", "", BrokerField::CaFile, "does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChooseOptions(*form, [&](OptionsDialog& dialog) {
      dialog.Broker()->setText(c.broker);
      dialog.CaFile()->setText(c.caFile);
      dialog.TopicPrefix()->setText(c.prefix);
      dialog.QueueSize()->setValue(500);
      dialog.HomeAssistant()->setChecked(true);
      dialog.User()->setText(QStringLiteral("lab"));
      dialog.Password()->setText(QStringLiteral("secret"));
      const QStringList typed = Typed(dialog);
      dialog.accept();
      EXPECT_TRUE(dialog.isVisible()) << "closed on a refusal";
      EXPECT_EQ(Typed(dialog), typed) << "what was typed is kept";
      const QLabel& problem = *dialog.Problem(c.field);
      EXPECT_TRUE(problem.isVisibleTo(&dialog));
      EXPECT_GE(problem.height(), problem.heightForWidth(problem.width())) << "cut off";
      EXPECT_TRUE(Read(problem).contains(QLatin1String(c.says))) << Read(problem).toStdString();
      EXPECT_FALSE(Read(problem).contains(QStringLiteral("secret"))) << Read(problem).toStdString();
      EXPECT_TRUE(AddressesStayWhole(problem)) << Read(problem).toStdString();
      EXPECT_EQ(dialog.focusWidget(), FieldOf(dialog, c.field))
          << "the field to mend has the focus";
      for (const BrokerField other :
           {BrokerField::Address, BrokerField::CaFile, BrokerField::Prefix}) {
        if (other != c.field) {
          EXPECT_FALSE(dialog.Problem(other)->isVisibleTo(&dialog));
        }
      }
      dialog.reject();
    });
    EXPECT_TRUE(dialogs.shown.empty()) << "said in the dialog, not in a box";
    EXPECT_EQ(form->Publishing(), nullptr);
    EXPECT_EQ(LoadPublishOptions(), PublishOptions()) << "nothing kept";
  }
}

// A prefix that no topic may begin with, read from the options file, is why nothing is
// published: the dialog says so as it opens, and OK takes it once it is mended.
TEST_F(OptionsMenu, APrefixFromTheFileIsShownWithWhatIsWrongAndTakenOnceMended) {
  PublishOptions saved;
  saved.url = "mqtt://127.0.0.1:1";
  saved.prefix = "lab/+";
  SavePublishOptions(saved);
  ASSERT_EQ(LoadPublishOptions(), saved);
  ChooseOptions(*form, [&](OptionsDialog& dialog) {
    EXPECT_EQ(dialog.TopicPrefix()->text(), QStringLiteral("lab/+"));
    const QLabel& problem = *dialog.Problem(BrokerField::Prefix);
    EXPECT_TRUE(problem.isVisibleTo(&dialog));
    EXPECT_GE(problem.height(), problem.heightForWidth(problem.width())) << "cut off";
    EXPECT_TRUE(Read(problem).contains(QStringLiteral("holds '+'")));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    dialog.TopicPrefix()->setText(QStringLiteral("lab/one"));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_EQ(LoadPublishOptions().prefix, "lab/one");
  EXPECT_NE(form->Publishing(), nullptr);
}

// Started with --mqtt-cafile alone: the CA file is the command line's, for the broker of the
// options file. A broker typed in its place that does not go with it (no TLS) is refused
// under the broker's field, which can be mended, not under the CA file's, which cannot.
TEST_F(OptionsMenu, ACaFileFromTheCommandLineIsShownAndTheBrokerTypedMustGoWithIt) {
  WriteFile(dir.File("ca.pem"), "-----BEGIN CERTIFICATE-----\n");
  PublishOptions saved;
  saved.url = "mqtts://127.0.0.1:1";
  SavePublishOptions(saved);
  ASSERT_EQ(LoadPublishOptions(), saved);
  form->KeepCommandLineBroker({std::nullopt, dir.File("ca.pem")});
  ChooseOptions(*form, [&](OptionsDialog& dialog) {
    EXPECT_EQ(dialog.CaFile()->text().toStdString(), dir.File("ca.pem"));
    EXPECT_TRUE(dialog.CaFile()->isReadOnly());
    EXPECT_FALSE(dialog.Broker()->isReadOnly());
    EXPECT_TRUE(dialog.CommandLineNote()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.CommandLineNote()->text().contains(QStringLiteral("--mqtt-cafile")));
    dialog.Broker()->setText(QStringLiteral("mqtt://127.0.0.1:1"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.Problem(BrokerField::Address)->isVisibleTo(&dialog));
    EXPECT_TRUE(Read(*dialog.Problem(BrokerField::Address)).contains(QStringLiteral("TLS")));
    EXPECT_EQ(dialog.focusWidget(), dialog.Broker());
    dialog.Broker()->setText(QStringLiteral("mqtts://127.0.0.1:2"));
    dialog.accept();
  });
  EXPECT_EQ(LoadPublishOptions().url, "mqtts://127.0.0.1:2");
  EXPECT_TRUE(LoadPublishOptions().caFile.empty()) << "the command line's CA file is not kept";
  ASSERT_NE(form->Publishing(), nullptr);
}

// Every field's placeholder is read whole, not cut off at the field's end.
TEST_F(OptionsMenu, EveryPlaceholderFitsItsField) {
  ChooseOptions(*form, [&](OptionsDialog& dialog) {
    int seen = 0;
    for (QLineEdit* field : dialog.findChildren<QLineEdit*>()) {
      if (field->placeholderText().isEmpty()) continue;
      ++seen;
      QStyleOptionFrame option;
      option.initFrom(field);
      option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
      // A line edit keeps two pixels either side of its text.
      const QRect room = field->style()
                             ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                             .marginsRemoved(field->textMargins())
                             .adjusted(2, 0, -2, 0);
      EXPECT_LE(QFontMetricsF(field->font()).horizontalAdvance(field->placeholderText()),
                room.width())
          << field->placeholderText().toStdString();
    }
    EXPECT_EQ(seen, 5);
    dialog.reject();
  });
}

// "Try the broker" against real parts: what the line under the broker says, with the button
// disabled while the try runs, addresses whole whatever the width, and nothing typed changed.
TEST_F(OptionsMenu, TryTheBrokerSaysWhatCameOfIt) {
  std::filesystem::create_directories(dir.File("broker"));
  TestBroker broker(dir.File("broker"));
  ASSERT_TRUE(broker.Start()) << broker.Log();
  SilentListener stalled;
  ASSERT_TRUE(stalled.Listening());
  const std::string closed = "mqtt://127.0.0.1:" + std::to_string(FreeLoopbackPort());
  const struct {
    const char* name;
    std::string url;
    const char* says;
  } cases[] = {
      {"reached", broker.Url(), "Reached "},
      {"closed port", closed, "Not reached "},
      {"stalled", stalled.Url(), "No answer from "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChooseOptions(*form, [&](OptionsDialog& dialog) {
      BrokerTryButton& tryBroker = *dialog.TryBroker();
      QLabel& said = *tryBroker.Said();
      EXPECT_FALSE(said.isVisibleTo(&dialog)) << "nothing to say before a try";
      EXPECT_FALSE(tryBroker.Button()->isEnabled()) << "no broker to try";
      tryBroker.SetTimeoutMs(500);
      dialog.Broker()->setText(QString::fromStdString(c.url));
      dialog.User()->setText(QStringLiteral("lab"));
      dialog.Password()->setText(QStringLiteral("secret"));
      const QStringList typed = Typed(dialog);
      ASSERT_TRUE(tryBroker.Button()->isEnabled());
      tryBroker.Button()->click();
      EXPECT_TRUE(tryBroker.Trying());
      EXPECT_FALSE(tryBroker.Button()->isEnabled()) << "one try at a time";
      EXPECT_TRUE(Read(said).startsWith(QStringLiteral("Trying "))) << Read(said).toStdString();
      ASSERT_TRUE(WaitUntil([&] { return !tryBroker.Trying(); }, 10000));
      EXPECT_TRUE(tryBroker.Button()->isEnabled());
      EXPECT_TRUE(said.isVisibleTo(&dialog));
      EXPECT_TRUE(Read(said).startsWith(QLatin1String(c.says))) << Read(said).toStdString();
      EXPECT_FALSE(Read(said).contains(QStringLiteral("secret")));
      EXPECT_TRUE(AddressesStayWhole(said)) << Read(said).toStdString();
      EXPECT_GE(said.height(), said.heightForWidth(said.width())) << "cut off";
      EXPECT_EQ(Typed(dialog), typed);
      dialog.reject();
    });
  }
  EXPECT_TRUE(dialogs.shown.empty()) << "said in the dialog, not in a box";
  EXPECT_EQ(LoadPublishOptions(), PublishOptions()) << "a try keeps nothing";
}

// A broker's address that cannot be used is not tried: what is wrong is said under it, as OK
// says it. A prefix that cannot be used does not hold a try back: it has no part in connecting.
TEST_F(OptionsMenu, TryTheBrokerChecksTheAddressButNotThePrefix) {
  ChooseOptions(*form, [&](OptionsDialog& dialog) {
    dialog.Broker()->setText(QStringLiteral("http://broker.lab"));
    dialog.TopicPrefix()->setText(QStringLiteral("lab/+"));
    dialog.TryBroker()->Button()->click();
    EXPECT_FALSE(dialog.TryBroker()->Trying());
    EXPECT_TRUE(dialog.Problem(BrokerField::Address)->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.focusWidget(), dialog.Broker());
    EXPECT_EQ(dialog.TopicPrefix()->text(), QStringLiteral("lab/+"));

    dialog.Broker()->setText(
        QString::fromStdString("mqtt://127.0.0.1:" + std::to_string(FreeLoopbackPort())));
    dialog.TryBroker()->Button()->click();
    EXPECT_TRUE(dialog.TryBroker()->Trying());
    ASSERT_TRUE(WaitUntil([&] { return !dialog.TryBroker()->Trying(); }, 10000));
    EXPECT_TRUE(Read(*dialog.TryBroker()->Said()).contains(QStringLiteral("connection refused")))
        << Read(*dialog.TryBroker()->Said()).toStdString();
    dialog.reject();
  });
}

// Closed while a try runs, or after it ended but before the window heard of it: the dialog goes,
// the try is let go of, and nothing calls into what is gone.
TEST_F(OptionsMenu, ADialogClosedDuringATryLetsGoOfIt) {
  SilentListener stalled;
  ASSERT_TRUE(stalled.Listening());
  const std::string closed = "mqtt://127.0.0.1:" + std::to_string(FreeLoopbackPort());
  const struct {
    const char* name;
    std::string url;
    int beforeClosingMs;  // time the try has to end, the window not hearing of it
  } cases[] = {
      {"still waiting", stalled.Url(), 0},
      {"ended untold", closed, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChooseOptions(*form, [&](OptionsDialog& dialog) {
      dialog.TryBroker()->SetTimeoutMs(300);
      dialog.Broker()->setText(QString::fromStdString(c.url));
      dialog.TryBroker()->Button()->click();
      ASSERT_TRUE(dialog.TryBroker()->Trying());
      std::this_thread::sleep_for(std::chrono::milliseconds(c.beforeClosingMs));
      dialog.reject();
      EXPECT_FALSE(dialog.TryBroker()->Trying()) << "let go of as the dialog closes";
      EXPECT_TRUE(dialog.TryBroker()->Button()->isEnabled());
    });
    RunEventsFor(600);  // past the try's end
  }
  ChooseOptions(*form, [&](OptionsDialog& dialog) {
    EXPECT_FALSE(dialog.TryBroker()->Said()->isVisibleTo(&dialog)) << "a new dialog, untried";
    dialog.reject();
  });
}

}  // namespace

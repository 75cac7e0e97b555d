// The dialogs of a logger started to work alone: until it is attended, no box is shown and no
// question waits; each message is one line on standard error and for the caption, its texts
// as they stand. Attended, everything reaches the real dialogs.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScriptedDialogs.h"
#include "ui/UnattendedDialogs.h"

namespace {

// Puts UnattendedDialogs in front of scripted dialogs and checks where each call ends up. Until
// SetAttended(true), a message goes to standard error and to the notes callback, and a question is
// answered at once; afterwards the calls land in the scripted dialogs instead. Each test makes its
// own Fixture, so the notes and the boxes shown start empty.
struct Fixture {
  ScriptedDialogs real;
  QStringList notes;
  // Declared last, so that the dialogs and the notes it works with exist before it. The callback
  // holds this Fixture's address, so a copy would still write to the first one's notes.
  UnattendedDialogs dialogs{real, [this](const QString& line) { notes << line; }};
};

TEST(UnattendedDialogs, UnattendedTellsEachMessageOnOneLine) {
  struct Case {
    const char* name;
    std::function<void(UnattendedDialogs&)> call;
    QString line;
  };
  const Case cases[] = {
      {"model identified",
       [](UnattendedDialogs& d) {
         // This title already ends in a colon, so only a space joins it to the text; "Warning !"
         // below gets a colon added.
         d.Message(nullptr, QStringLiteral("Identifing device  :"), QStringLiteral("KAV-5xx"));
       },
       QStringLiteral("Identifing device  : KAV-5xx")},
      {"no meter, with the findings on two lines",
       [](UnattendedDialogs& d) {
         // The blank ending the text is dropped before the dash, and the line break in the
         // findings becomes a space, which keeps the message on one line.
         d.Message(nullptr, QStringLiteral("Warning !"), QStringLiteral("Device not responding "),
                   QStringLiteral("/dev/ttyUSB0: no reply.\nCheck the cable."));
       },
       QStringLiteral("Warning !: Device not responding - /dev/ttyUSB0: no reply. Check the "
                      "cable.")},
      {"an error",
       [](UnattendedDialogs& d) { d.Error(nullptr, QStringLiteral("Cannot write qez1.txt")); },
       QStringLiteral("Error: Cannot write qez1.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    // Capturing has to begin before the call and end before the comparison, or the line would go
    // to the real standard error.
    testing::internal::CaptureStderr();
    c.call(f.dialogs);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "templogger: " + c.line.toStdString() + "\n");
    EXPECT_EQ(f.notes, QStringList{c.line});
    EXPECT_TRUE(f.real.shown.empty()) << "a box was shown";
  }
}

TEST(UnattendedDialogs, UnattendedQuestionsGetTheAnswerThatChangesNothing) {
  Fixture f;
  // Both scripted answers are the opposite of those expected, so a question passed on to the real
  // dialogs would show in the result.
  f.real.confirmAnswer = true;
  f.real.choices = {0};
  testing::internal::CaptureStderr();
  EXPECT_FALSE(f.dialogs.Confirm(nullptr, QStringLiteral("Close?")));
  // The last argument, 1, is the index given back, and standard error names that choice by its
  // label.
  EXPECT_EQ(f.dialogs.Choose(nullptr, QStringLiteral("Readings"), QStringLiteral("Lost?"),
                             {QStringLiteral("Save them as..."), QStringLiteral("Keep open")}, 1),
            1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Close?"), std::string::npos) << err;
  EXPECT_NE(err.find("answered Keep open"), std::string::npos) << err;
  EXPECT_TRUE(f.real.shown.empty());
}

TEST(UnattendedDialogs, AttendedEverythingReachesTheRealDialogs) {
  Fixture f;
  f.dialogs.SetAttended(true);
  f.real.confirmAnswer = true;
  f.real.choices = {0};
  testing::internal::CaptureStderr();
  f.dialogs.Message(nullptr, QStringLiteral("Warning !"), QStringLiteral("Device not responding "));
  f.dialogs.Error(nullptr, QStringLiteral("Cannot write"));
  EXPECT_TRUE(f.dialogs.Confirm(nullptr, QStringLiteral("Close?")));
  // The scripted 0 comes back rather than the 1 passed in, so the answer is the real dialog's.
  EXPECT_EQ(f.dialogs.Choose(nullptr, {}, {}, {QStringLiteral("A"), QStringLiteral("B")}, 1), 0);
  f.dialogs.Beep();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Message, Error, Confirm and Choose make four; the beep is counted apart.
  ASSERT_EQ(f.real.shown.size(), 4u);
  EXPECT_EQ(f.real.shown[0].text, QStringLiteral("Device not responding "));
  EXPECT_EQ(f.real.beeps, 1);
  EXPECT_TRUE(f.notes.isEmpty());
}

}  // namespace

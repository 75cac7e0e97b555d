// The Options dialog's seal key, opened from the menu as a user opens it: this computer's
// verification key shown whole and read-only, copied to the clipboard, and exported into a
// real file that reads back as the same key; a place that cannot take it is said, and leaves
// no file. When the key cannot be had, why is shown in its place and the buttons are off.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <optional>
#include <string>

#include "core/LogSeal.h"
#include "seal/VerificationKey.h"
#include "tests/support/ChooseOptions.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/WholeFile.h"
#include "ui/OptionsDialog.h"
#include "ui/RS_23.h"
#include "ui/SealKeyRow.h"

namespace {

class OptionsSealKey : public LoggerFixture {
 protected:
  // The keys in the test's folder, never the user's; the key they give.
  std::optional<VerificationKey> KeysInTheTestsFolder() {
    UseSealKeys(dir.File("seal"));
    std::string error;
    std::optional<VerificationKey> key = SealVerificationKey(error);
    EXPECT_TRUE(key) << error;
    return key;
  }
};

// No keys can be made where they are kept (a file stands in the folder's way).
TEST_F(OptionsSealKey, WithoutAKeyWhyIsShownInItsPlaceAndTheButtonsAreOff) {
  WriteFile(dir.File("not-a-folder"), "");
  UseSealKeys(dir.File("not-a-folder") + "/seal");
  std::string error;
  ASSERT_FALSE(SealVerificationKey(error));
  ASSERT_FALSE(error.empty());
  StartWindow();
  ChooseOptions(*form, [&](OptionsDialog& dialog) {
    SealKeyRow* seal = dialog.SealKey();
    EXPECT_EQ(seal->Label()->text(), QStringLiteral("Seal &key"));
    EXPECT_TRUE(seal->isVisibleTo(&dialog));
    EXPECT_EQ(seal->Key()->text(), QString());
    EXPECT_FALSE(seal->Key()->isEnabled());
    EXPECT_TRUE(seal->Trouble()->isVisibleTo(&dialog));
    EXPECT_FALSE(seal->Purpose()->isVisibleTo(&dialog)) << "the trouble in its place";
    EXPECT_TRUE(seal->Trouble()->text().contains(QString::fromStdString(error)))
        << seal->Trouble()->text().toStdString();
    EXPECT_FALSE(seal->CopyButton()->isEnabled());
    EXPECT_FALSE(seal->ExportButton()->isEnabled());
    dialog.reject();
  });
}

// The key whole in its field and its tooltip, selectable, and copied by Copy.
TEST_F(OptionsSealKey, ShowsTheKeyWholeAndCopiesIt) {
  const std::optional<VerificationKey> key = KeysInTheTestsFolder();
  ASSERT_TRUE(key);
  const QString text = QString::fromStdString(KeyText(*key));
  StartWindow();
  ChooseOptions(*form, [&](OptionsDialog& dialog) {
    SealKeyRow* seal = dialog.SealKey();
    EXPECT_TRUE(seal->Key()->isVisibleTo(&dialog));
    EXPECT_FALSE(seal->Trouble()->isVisibleTo(&dialog));
    EXPECT_TRUE(seal->Purpose()->isVisibleTo(&dialog));
    EXPECT_TRUE(seal->Purpose()->text().contains(QStringLiteral("--verify LOG --key FILE")));
    EXPECT_EQ(seal->Key()->text(), text);
    EXPECT_EQ(seal->Key()->toolTip(), text) << "whole, however narrow the field";
    EXPECT_TRUE(seal->Key()->isReadOnly());
    seal->Key()->selectAll();
    EXPECT_EQ(seal->Key()->selectedText(), text) << "selectable";
    QGuiApplication::clipboard()->clear();
    seal->CopyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_TRUE(seal->Said()->isVisibleTo(&dialog));
    dialog.reject();
  });
}

// Export... writes a file the verifier reads the same key back from, and says when it cannot.
TEST_F(OptionsSealKey, ExportsTheKeyIntoAFileThatReadsBack) {
  const std::optional<VerificationKey> key = KeysInTheTestsFolder();
  ASSERT_TRUE(key);
  const std::string exported = dir.File("kept/key.txt");
  const std::string nowhere = dir.File("no-such-folder/key.txt");
  // The failure as the key file's writer words it, for a place that cannot take the key.
  const std::string failure = WriteKeyFile(nowhere, *key);
  ASSERT_FALSE(failure.empty());
  std::filesystem::create_directory(dir.File("kept"));
  QString proposed;
  QString proposedIn;
  dialogs.onChooseFile = [&](QFileDialog& fileDialog) {
    proposed = fileDialog.selectedFiles().value(0);
    proposedIn = fileDialog.directory().absolutePath();
  };
  // Cancelled, then a folder that is not there, then a place that takes it.
  dialogs.fileAnswers = {QString(), QString::fromStdString(nowhere),
                         QString::fromStdString(exported)};
  StartWindow();
  ChooseOptions(*form, [&](OptionsDialog& dialog) {
    SealKeyRow* seal = dialog.SealKey();
    seal->ExportButton()->click();
    EXPECT_TRUE(dialogs.shown.empty()) << "a cancelled export says nothing";
    EXPECT_FALSE(seal->Said()->isVisibleTo(&dialog));
    EXPECT_EQ(proposed, QDir::home().filePath(QStringLiteral("templogger-verification-key.txt")));
    EXPECT_EQ(proposedIn, QDir::home().absolutePath());

    seal->ExportButton()->click();
    const QStringList errors = dialogs.Texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains(QString::fromStdString(failure)))
        << errors.front().toStdString();
    EXPECT_FALSE(std::filesystem::exists(nowhere));

    seal->ExportButton()->click();
    EXPECT_EQ(dialogs.Texts(QStringLiteral("error")).size(), 1) << "no second error";
    EXPECT_TRUE(seal->Said()->isVisibleTo(&dialog));
    EXPECT_TRUE(seal->Said()->toolTip().contains(QString::fromStdString(exported)));
    dialog.reject();
  });
  std::string error;
  const std::optional<VerificationKey> readBack = ReadKeyFile(exported, error);
  ASSERT_TRUE(readBack) << error;
  EXPECT_EQ(*readBack, *key);
}

}  // namespace

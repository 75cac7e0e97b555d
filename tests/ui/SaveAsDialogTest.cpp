// The save-as dialog's file types, on the dialog the command really opens: which of the files
// in a folder each type lets the user see and pick; and a name that is taken, which is only
// replaced once the user says so, and never while another logger records in it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QListView>
#include <QSet>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/LoggerState.h"
#include "tests/support/EventWait.h"
#include "tests/support/LoggerFixture.h"
#include "tests/support/WholeFile.h"
#include "ui/RS_23.h"

namespace {

const QString kTextFiles = QStringLiteral("Text Files (*.txt)");
const QString kAllFiles = QStringLiteral("All Files (*)");

class SaveAsDialog : public LoggerFixture {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir.File("folder"));
    for (const char* name : {"measure", "day.txt", "day.csv", "README"}) {
      std::ofstream(dir.File(std::string("folder/") + name)) << "x\r\n";
    }
    CreateWindow().show();
    // The command hands its dialog to the seam; cancelled, nothing else happens.
    form->Zapisz1->trigger();
    dialog = dialogs.lastFileDialog;
  }
  void TearDown() override {
    if (dialog) dialog->hide();
    LoggerFixture::TearDown();
  }

  // The names the dialog's file list shows, as the user would see them.
  QSet<QString> Listed() const {
    QSet<QString> names;
    const auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!view) return names;
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
      names.insert(model->index(row, 0, root).data().toString());
    }
    return names;
  }

  // Shows the folder under `filter`; true once it lists exactly `expected` (the folder is
  // read in the background).
  bool Lists(const QString& filter, const QSet<QString>& expected) {
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setDirectory(QString::fromStdString(dir.File("folder")));
    dialog->selectNameFilter(filter);
    dialog->show();
    return WaitUntil([&] { return Listed() == expected; }, 5000);
  }

  QFileDialog* dialog = nullptr;
};

TEST_F(SaveAsDialog, TextFilesFirstAndSelectedThenAllFiles) {
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->nameFilters(), (QStringList{kTextFiles, kAllFiles}));
  EXPECT_EQ(dialog->selectedNameFilter(), kTextFiles);
}

TEST_F(SaveAsDialog, EachTypeListsItsFiles) {
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(Lists(kTextFiles, {QStringLiteral("day.txt")}))
      << Listed().values().join(' ').toStdString();
  // Names without a dot are files like any other.
  EXPECT_TRUE(Lists(kAllFiles, {QStringLiteral("measure"), QStringLiteral("day.txt"),
                                QStringLiteral("day.csv"), QStringLiteral("README")}))
      << Listed().values().join(' ').toStdString();
}

// Save as through the toolkit's dialog, onto a file that is already there.
class SaveAsOverAFile : public LoggerFixture {
 protected:
  static constexpr char kOld[] = "a recording of 1.6 MB, say\r\n";

  void SetUp() override {
    StartWindow();
    WriteFile(dir.File("kept.txt"), kOld);
    form->SaveDialog1->setDirectory(QString::fromStdString(dir.Path().string()));
  }

  void SaveAs(const char* typed, QMessageBox::StandardButton answer) {
    dialogs.realFileDialog = ScriptedDialogs::RealFileDialog{QString::fromLatin1(typed), answer};
    form->Zapisz1->trigger();
  }
};

TEST_F(SaveAsOverAFile, ReplacedOnlyWhenTheUserSaysYes) {
  struct Case {
    QMessageBox::StandardButton answer;
    bool replaced;
  };
  for (const Case c : {Case{QMessageBox::No, false}, Case{QMessageBox::Yes, true}}) {
    SCOPED_TRACE(c.replaced ? "Yes" : "No");
    const std::string logBefore = LoggerState.LogFileName;
    dialogs.questionsAsked.clear();
    SaveAs("kept.txt", c.answer);
    ASSERT_EQ(dialogs.questionsAsked.size(), 1) << "the question is asked once";
    EXPECT_TRUE(dialogs.questionsAsked.constFirst().startsWith(QStringLiteral("kept.txt")))
        << dialogs.questionsAsked.constFirst().toStdString();
    EXPECT_TRUE(dialogs.Texts(QStringLiteral("error")).isEmpty())
        << dialogs.Texts(QStringLiteral("error")).join('\n').toStdString();
    if (c.replaced) {
      // The log's copy, header and all, and the log is recorded there from now on.
      EXPECT_EQ(ReadFile(dir.File("kept.txt")), ReadFile(dir.File("qez1.txt")));
      EXPECT_EQ(LoggerState.LogFileName, dir.File("kept.txt"));
      EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("kept.txt")));
    } else {
      EXPECT_EQ(ReadFile(dir.File("kept.txt")), kOld);
      EXPECT_EQ(LoggerState.LogFileName, logBefore);
    }
  }
}

TEST_F(SaveAsOverAFile, AFreeNameIsSavedWithoutAQuestion) {
  SaveAs("new.txt", QMessageBox::No);
  EXPECT_TRUE(dialogs.questionsAsked.isEmpty()) << dialogs.questionsAsked.join('|').toStdString();
  EXPECT_EQ(LoggerState.LogFileName, dir.File("new.txt"));
  EXPECT_EQ(ReadFile(dir.File("new.txt")), ReadFile(dir.File("qez1.txt")));
}

// Yes to replacing is no leave to take another logger's log: that stays refused.
TEST_F(SaveAsOverAFile, AnotherLoggersLogIsRefusedEvenAfterYes) {
  const int held = open(dir.File("kept.txt").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  const std::string logBefore = LoggerState.LogFileName;
  SaveAs("kept.txt", QMessageBox::Yes);
  close(held);
  EXPECT_EQ(dialogs.questionsAsked.size(), 1);
  ASSERT_EQ(dialogs.Texts(QStringLiteral("error")).size(), 1);
  EXPECT_TRUE(dialogs.Texts(QStringLiteral("error"))
                  .constFirst()
                  .contains(QStringLiteral("another logger is recording in it")));
  EXPECT_EQ(ReadFile(dir.File("kept.txt")), kOld);
  EXPECT_EQ(LoggerState.LogFileName, logBefore);
}

}  // namespace

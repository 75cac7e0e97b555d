// The save-as dialog's file types, on the dialog the command really opens: which of the files
// in a folder each type lets the user see and pick.
#include <gtest/gtest.h>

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

}  // namespace

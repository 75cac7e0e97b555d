// Qt's message boxes, file dialogs and print dialog.
#include "ui/UserDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <stdexcept>

// Puts messages and questions to the user in Qt dialogs run with exec(), so the caller waits for
// the answer while the event loop goes on. The boxes, the text dialog and the print dialogs live
// on the stack for one call; the file dialog is the caller's, already prepared. Cancelling comes
// back as a plain value: No, the escape index, an empty name, none or false.
void QtUserDialogs::Message(QWidget* parent, const QString& title, const QString& text,
                            const QString& details) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
  if (!details.isEmpty()) box.setInformativeText(details);
  box.exec();
}

void QtUserDialogs::Error(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Logger"), text, QMessageBox::Ok, parent);
  box.exec();
}

bool QtUserDialogs::Confirm(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

int QtUserDialogs::Choose(QWidget* parent, const QString& title, const QString& text,
                          const QStringList& buttons, int escape) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
  QList<QAbstractButton*> added;
  for (int i = 0; i < buttons.size(); ++i) {
    added << box.addButton(buttons[i],
                           i == escape ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
  }
  // An empty `buttons` has no first element to take, hence the test.
  if (!added.isEmpty()) box.setDefaultButton(qobject_cast<QPushButton*>(added.constFirst()));
  // An `escape` outside the list, such as -1, names no button here, yet it is still what the
  // caller gets back when no listed button was pressed.
  if (escape >= 0 && escape < added.size()) box.setEscapeButton(added[escape]);
  box.exec();
  // The index is the button's place in `buttons`, whatever order the platform lays them out in:
  // the second of three gives 1. indexOf gives -1 when no button of the list was clicked.
  const int pressed = static_cast<int>(added.indexOf(box.clickedButton()));
  return pressed < 0 ? escape : pressed;
}

QString QtUserDialogs::ChooseFile(QFileDialog& dialog) {
  // Only the first name is returned, even if the dialog lets several be selected.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtUserDialogs::AskText(QWidget* parent, const QString& title,
                                              const QString& label, const QString& text) {
  QInputDialog dialog(parent);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(title);
  dialog.setLabelText(label);
  dialog.setTextValue(text);
  // QInputDialog has no length limit of its own, so it is set on the line edit inside it. An
  // offered text that is longer is cut to the limit.
  if (auto* field = dialog.findChild<QLineEdit*>()) field->setMaxLength(kLongestText);
  // Wide enough for a sentence.
  dialog.resize(420, dialog.sizeHint().height());
  // None means cancelled; OK on an emptied field gives an empty string instead, so callers can
  // tell the two apart.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue();
}

bool QtUserDialogs::ChoosePrinter(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

void QtUserDialogs::PreviewPrint(QWidget* parent, QPrinter& printer,
                                 const std::function<void(QPrinter&)>& paint) {
  QPrintPreviewDialog dialog(&printer, parent);
  // The signal comes when the preview first shows and again when its settings change, so `paint`
  // may run several times. Capturing by reference holds because `dialog`, and the connection with
  // it, ends before this call returns.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&dialog, &paint](QPrinter* pages) {
                     // Nothing may leave the toolkit's signal: a failure is said here.
                     try {
                       paint(*pages);
                     } catch (const std::exception& error) {
                       QMessageBox::warning(&dialog, QStringLiteral("Print preview"),
                                            QString::fromLocal8Bit(error.what()));
                     }
                   });
  dialog.exec();
}

void QtUserDialogs::Beep() { QApplication::beep(); }

// Dialogs for widget tests: every message is recorded and every question is answered from
// a script, so no test ever waits for a person.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>

#include "ui/UserDialogs.h"

class ScriptedDialogs : public UserDialogs {
 public:
  struct Shown {
    QString kind;  // "message", "error", "confirm", "choose" (details: the buttons)
    QString title;
    QString text;
    QString details;
  };

  void Message(QWidget*, const QString& title, const QString& text,
               const QString& details = QString()) override {
    shown.push_back({QStringLiteral("message"), title, text, details});
    if (onMessage) onMessage(title, text);
  }
  void Error(QWidget*, const QString& text) override {
    shown.push_back({QStringLiteral("error"), QString(), text, QString()});
  }
  bool Confirm(QWidget*, const QString& text) override {
    shown.push_back({QStringLiteral("confirm"), QString(), text, QString()});
    return confirmAnswer;
  }
  int Choose(QWidget*, const QString& title, const QString& text, const QStringList& buttons,
             int escape) override {
    shown.push_back({QStringLiteral("choose"), title, text, buttons.join('|')});
    if (choices.empty()) return escape;
    const int answer = choices.front();
    choices.pop_front();
    return answer;
  }
  QString ChooseFile(QFileDialog& dialog) override {
    lastFileDialog = &dialog;
    if (onChooseFile) onChooseFile(dialog);
    if (realFileDialog) return RunRealFileDialog(dialog, *realFileDialog);
    if (fileAnswers.empty()) return QString();
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
  // Answered from `textAnswers` (a null string: cancelled), or, once `typedIntoDialog` is set, by
  // the program's own dialog with that text typed into it and OK pressed, as a person would.
  std::optional<QString> AskText(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text) override {
    shown.push_back({QStringLiteral("ask"), title, label, text});
    if (typedIntoDialog) return TypeIntoRealDialog(parent, title, label, text, *typedIntoDialog);
    if (textAnswers.empty()) return std::nullopt;
    const QString answer = textAnswers.front();
    textAnswers.pop_front();
    if (answer.isNull()) return std::nullopt;
    return answer;
  }
  bool ChoosePrinter(QWidget*, QPrinter& printer) override {
    if (!printAnswer) return false;
    if (preparePrinter) preparePrinter(printer);
    return true;
  }

  // The preview paints its page into `previewInto` (a printer the test prepared), as the
  // toolkit's preview would onto its own.
  void PreviewPrint(QWidget*, QPrinter&, const std::function<void(QPrinter&)>& paint) override {
    ++previews;
    if (previewInto != nullptr) paint(*previewInto);
  }

  void Beep() override { ++beeps; }

  QStringList Texts(const QString& kind) const {
    QStringList out;
    for (const Shown& s : shown) {
      if (s.kind == kind) out << s.text;
    }
    return out;
  }

  std::vector<Shown> shown;
  bool confirmAnswer = false;
  std::deque<QString> fileAnswers;  // empty string = cancel
  std::deque<int> choices;          // the buttons pressed; Escape once they run out
  std::deque<QString> textAnswers;  // a null string = cancel
  std::optional<QString> typedIntoDialog;
  // What the real text dialog offered before the text was typed over it.
  QString offeredInDialog;
  bool printAnswer = false;
  std::function<void(QPrinter&)> preparePrinter;
  std::function<void(const QString&, const QString&)> onMessage;
  QFileDialog* lastFileDialog = nullptr;
  // Sees each file dialog as it is prepared, before it is answered: what it proposes.
  std::function<void(QFileDialog&)> onChooseFile;
  int beeps = 0;
  int previews = 0;
  QPrinter* previewInto = nullptr;

  // The toolkit's own file dialog run as a person would: the name typed into it and the dialog
  // accepted; a question it then asks is answered with `answer` and kept in `questionsAsked`.
  // A dialog still open after that (the answer was No) is cancelled.
  struct RealFileDialog {
    QString typed;  // a name in the dialog's folder, or a whole path
    QMessageBox::StandardButton answer = QMessageBox::No;
  };
  std::optional<RealFileDialog> realFileDialog;
  QStringList questionsAsked;

 private:
  std::optional<QString> TypeIntoRealDialog(QWidget* parent, const QString& title,
                                            const QString& label, const QString& text,
                                            const QString& typed) {
    QTimer::singleShot(0, [this, typed] {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      auto* field = dialog->findChild<QLineEdit*>();
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      QAbstractButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
      if (!field || !ok) {
        dialog->reject();
        return;
      }
      offeredInDialog = field->text();
      field->selectAll();
      field->insert(typed);
      ok->click();
    });
    return QtUserDialogs().AskText(parent, title, label, text);
  }

  QString RunRealFileDialog(QFileDialog& dialog, const RealFileDialog& script) {
    // The toolkit's widgets, not a desktop's dialog the test cannot reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The question is a box of its own, shown while the dialog's accept waits for it.
    const auto answerQuestion = [this, script] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return false;
      questionsAsked << box->text();
      if (QAbstractButton* button = box->button(script.answer)) {
        button->click();
      } else {
        box->reject();
      }
      return true;
    };
    QTimer::singleShot(0, &dialog, [&dialog, script, answerQuestion] {
      auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      QAbstractButton* accept = buttons
                                    ? buttons->button(dialog.acceptMode() == QFileDialog::AcceptSave
                                                          ? QDialogButtonBox::Save
                                                          : QDialogButtonBox::Open)
                                    : nullptr;
      if (!name || !accept) {
        dialog.reject();
        return;
      }
      name->setText(script.typed);
      // Polls until the box is up: it runs its own event loop inside accept().
      auto* poll = new QTimer(&dialog);
      QObject::connect(poll, &QTimer::timeout, poll, [poll, answerQuestion] {
        if (answerQuestion()) poll->stop();
      });
      poll->start(10);
      accept->click();
      delete poll;
      if (dialog.isVisible()) dialog.reject();
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
  }
};

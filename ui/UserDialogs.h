// Every question and message the window puts to the user goes through this interface, so
// widget tests can answer it; the program uses Qt's dialogs.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QFileDialog;
class QPrinter;
class QWidget;

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // A message box with an OK button and no icon; `details`, when not empty, is its informative
  // text, shown under the text.
  virtual void Message(QWidget* parent, const QString& title, const QString& text,
                       const QString& details = QString()) = 0;
  // The report of a failed command: the error's message in a box; the program goes on.
  virtual void Error(QWidget* parent, const QString& text) = 0;
  // A Yes/No question with a question-mark icon, Yes on Enter and No on Escape.
  virtual bool Confirm(QWidget* parent, const QString& text) = 0;
  // A warning with a button for each of `buttons`, the first answering Enter; the index of the
  // button pressed, `escape` for the Escape key or the window's close button.
  virtual int Choose(QWidget* parent, const QString& title, const QString& text,
                     const QStringList& buttons, int escape) = 0;
  // Runs a prepared file dialog; the chosen name, or empty when cancelled.
  virtual QString ChooseFile(QFileDialog& dialog) = 0;
  // Asks for a line of text under `label`, offering `text`; what was typed, or none when the
  // user cancelled.
  virtual std::optional<QString> AskText(QWidget* parent, const QString& title,
                                         const QString& label, const QString& text) = 0;
  // Runs the print dialog for the printer; true when the user confirmed it.
  virtual bool ChoosePrinter(QWidget* parent, QPrinter& printer) = 0;
  // Runs the print preview for the printer, `paint` drawing the pages onto it whenever the
  // preview asks.
  virtual void PreviewPrint(QWidget* parent, QPrinter& printer,
                            const std::function<void(QPrinter&)>& paint) = 0;
  // The system's default beep: the meter did not answer.
  virtual void Beep() = 0;
};

// The real dialogs.
class QtUserDialogs : public UserDialogs {
 public:
  void Message(QWidget* parent, const QString& title, const QString& text,
               const QString& details = QString()) override;
  void Error(QWidget* parent, const QString& text) override;
  bool Confirm(QWidget* parent, const QString& text) override;
  int Choose(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons,
             int escape) override;
  QString ChooseFile(QFileDialog& dialog) override;
  std::optional<QString> AskText(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text) override;
  bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;
  void PreviewPrint(QWidget* parent, QPrinter& printer,
                    const std::function<void(QPrinter&)>& paint) override;
  void Beep() override;

  // The longest text AskText takes, in characters: a note, not a report.
  static constexpr int kLongestText = 2000;
};

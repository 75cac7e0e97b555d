// The dialogs of a run started to work alone (--connect, --measure): until it is measuring,
// nothing may wait for a person, so messages and errors are written to standard error and
// handed to the window's caption instead of being shown in boxes, and questions get the
// answer that changes nothing. Once attended, everything goes to the real dialogs.
#pragma once

#include <functional>

#include "ui/UserDialogs.h"

class UnattendedDialogs : public UserDialogs {
 public:
  // `real` shows the dialogs once attended; `note` receives each message as one line.
  UnattendedDialogs(UserDialogs& real, std::function<void(const QString&)> note);

  void SetAttended(bool attended) { attended_ = attended; }
  bool Attended() const { return attended_; }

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

 private:
  // Standard error and the caption.
  void Tell(const QString& line);

  UserDialogs& real_;
  std::function<void(const QString&)> note_;
  bool attended_ = false;
};

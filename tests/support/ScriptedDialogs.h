// Dialogs for widget tests: every message is recorded and every question is answered from
// a script, so no test ever waits for a person.
#pragma once

#include <QFileDialog>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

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
    if (fileAnswers.empty()) return QString();
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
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
  bool printAnswer = false;
  std::function<void(QPrinter&)> preparePrinter;
  std::function<void(const QString&, const QString&)> onMessage;
  QFileDialog* lastFileDialog = nullptr;
  int beeps = 0;
  int previews = 0;
  QPrinter* previewInto = nullptr;
};

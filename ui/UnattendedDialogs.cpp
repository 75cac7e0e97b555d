// Messages of a run that works alone, told on standard error and in the caption.
#include "ui/UnattendedDialogs.h"

#include <QFileDialog>
#include <cstdio>
#include <utility>

namespace {

// A box's title, text and details as one line, its texts as they stand:
// "Identifing device  : KAV-5xx", "Warning !: Device not responding - ...".
QString OneLine(const QString& title, const QString& text, const QString& details) {
  QString line = title.trimmed();
  if (!line.isEmpty() && !text.trimmed().isEmpty()) {
    line += line.endsWith(':') ? QStringLiteral(" ") : QStringLiteral(": ");
  }
  line += text.trimmed();
  if (!details.simplified().isEmpty()) line += QStringLiteral(" - ") + details.simplified();
  return line;
}

}  // namespace

UnattendedDialogs::UnattendedDialogs(UserDialogs& real, std::function<void(const QString&)> note)
    : real_(real), note_(std::move(note)) {}

void UnattendedDialogs::Tell(const QString& line) {
  std::fprintf(stderr, "templogger: %s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
  if (note_) note_(line);
}

void UnattendedDialogs::Message(QWidget* parent, const QString& title, const QString& text,
                                const QString& details) {
  if (attended_) return real_.Message(parent, title, text, details);
  Tell(OneLine(title, text, details));
}

void UnattendedDialogs::Error(QWidget* parent, const QString& text) {
  if (attended_) return real_.Error(parent, text);
  Tell(OneLine(QStringLiteral("Error"), text, {}));
}

bool UnattendedDialogs::Confirm(QWidget* parent, const QString& text) {
  if (attended_) return real_.Confirm(parent, text);
  Tell(OneLine(QStringLiteral("Not asked, answered No"), text, {}));
  return false;
}

int UnattendedDialogs::Choose(QWidget* parent, const QString& title, const QString& text,
                              const QStringList& buttons, int escape) {
  if (attended_) return real_.Choose(parent, title, text, buttons, escape);
  const QString answer =
      escape >= 0 && escape < buttons.size() ? buttons[escape] : QStringLiteral("nothing");
  Tell(OneLine(title, text, QStringLiteral("not asked, answered ") + answer));
  return escape;
}

QString UnattendedDialogs::ChooseFile(QFileDialog& dialog) {
  // A file is only ever chosen by a person's command, who is there to answer.
  return real_.ChooseFile(dialog);
}

std::optional<QString> UnattendedDialogs::AskText(QWidget* parent, const QString& title,
                                                  const QString& label, const QString& text) {
  // Asked only by a person's command, as a file is.
  return real_.AskText(parent, title, label, text);
}

bool UnattendedDialogs::ChoosePrinter(QWidget* parent, QPrinter& printer) {
  return real_.ChoosePrinter(parent, printer);
}

void UnattendedDialogs::PreviewPrint(QWidget* parent, QPrinter& printer,
                                     const std::function<void(QPrinter&)>& paint) {
  real_.PreviewPrint(parent, printer, paint);
}

void UnattendedDialogs::Beep() { real_.Beep(); }

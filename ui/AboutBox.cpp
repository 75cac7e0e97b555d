// Help, About: the program's version, revision and release date, and who made it.
#include "ui/ProgramVersion.h"
#include "ui/RS_23.h"
#include "ui/UserDialogs.h"

// Fills one message with the kProgram constants and shows it through dialogs_, changing nothing in
// the window.
void TForm1::Oprogramie1Click(QObject* /*sender*/) {
  // Each arg call replaces the lowest-numbered placeholder still left, so the calls must stay in
  // the order of %1 to %4; swapping two would show the revision as a version number, for example.
  dialogs_.Message(this, QStringLiteral("O programie... "),
                   QStringLiteral("Temperature Logger %1.%2\n"
                                  "Revision %3, released %4\n"
                                  "Made by the Temperature Logger developers\n"
                                  "1 Meadow Lane\n"
                                  "Springfield\n"
                                  "Tel. +00 123 456 780\n"
                                  "Fax +00 123 456 789")
                       .arg(kProgramVersionMajor)
                       .arg(kProgramVersionMinor)
                       .arg(kProgramRevision)
                       .arg(QString::fromLatin1(kProgramReleaseDate)));
}

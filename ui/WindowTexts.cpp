// The window's own texts: its English captions, the word of how the log started, the title and
// the chart's first title line.
#include <QFile>

#include "core/CurrentLog.h"
#include "core/LoggerState.h"
#include "ui/ChartComparison.h"
#include "ui/RS_23.h"
#include "ui/UserDialogs.h"

void TForm1::SetEnglishTexts() {
  GroupBox1->setTitle(QStringLiteral("Temperature"));
  CheckBox3->setText(QStringLiteral("ON"));
  GroupBox3->setTitle(QStringLiteral("Chart"));
  CheckBox1->setText(QStringLiteral("Show graph"));
  CheckBox2->setText(QStringLiteral("Floating"));
  // The misspelling is the label users have always seen.
  Label3->setText(QStringLiteral("Lenght(min)"));
  GroupBox4->setTitle(QStringLiteral("Time interval"));
  Label2->setText(QStringLiteral("sec"));
  Button1->setText(QStringLiteral("Save settings"));
  SetCaptionLanguage(CaptionLanguage::English);

  Plik1->setTitle(QStringLiteral("File"));
  Otwrz1->setText(QStringLiteral("Open"));
  Zapisz1->setText(QStringLiteral("Saving as"));
  Drukuj1->setText(QStringLiteral("Print"));
  Zakocz1->setText(QStringLiteral("Close"));
  Pomoc1->setTitle(QStringLiteral("Help"));
  Oprogramie1->setText(QStringLiteral("About..."));

  chart_->SetTitleLine(0, QStringLiteral("Temperature from"));
  chart_->SetLeftTitle(QStringLiteral("Temperature"));
  chart_->SetBottomTitle(QStringLiteral("Time"));
}

// Tells at most one outcome, tested in this order: the log is another copy's, the previous
// readings were kept under a new name, or they could not be kept. When none applies, no box is
// shown.
void TForm1::TellHowTheLogStarted(const DefaultLogStart& log) {
  const QString name = QString::fromStdString(kDefaultLogName);
  if (!log.ours) {
    // Its log is another copy's: this one can only view saved logs.
    OpenComm->setEnabled(false);
    dialogs_.Message(
        this, QStringLiteral("Logger"),
        QStringLiteral("Another logger is recording in this folder, into %1. This copy leaves "
                       "that log alone and cannot measure here; it can still open saved logs "
                       "(File, Open).")
            .arg(name),
        QStringLiteral("To record a second meter, start the logger from another folder: each "
                       "folder has its own %1.")
            .arg(name));
  } else if (!log.keptAs.empty()) {
    // Both names go in with one arg() call, so a "%2" inside the kept file's name stays as text;
    // chained calls would replace it.
    dialogs_.Message(this, QStringLiteral("Logger"),
                     QStringLiteral("The readings of the previous run were kept as %1. %2 starts "
                                    "empty for this run.")
                             .arg(QString::fromLocal8Bit(log.keptAs), name) +
                         (log.sealNotKept.empty()
                              ? QString()
                              : QStringLiteral(" ") + QString::fromLocal8Bit(log.sealNotKept)));
  } else if (!log.notKept.empty()) {
    // arg() applies to the literal alone, before the joining, so a percent sign in the error's own
    // text is left as it is.
    dialogs_.Error(this, QString::fromLocal8Bit(log.notKept) +
                             QStringLiteral(" %1 was left as it was, with the previous run's "
                                            "readings in it; this run's readings follow them.")
                                 .arg(name));
  }
}

// Needs `comparison_`, so CreateChartAnnotations must have run before. LoggerState must already
// hold the new file name, since the title takes it from there.
void TForm1::ShowLogInCaption() {
  title_.log = TitleParts::Log::Renamed;
  title_.logName = QFile::decodeName(LoggerState.LogFileName.c_str());
  ShowCaption();
  // The legend names the log shown by its new name.
  comparison_->Follow();
}

// Copies the text of Edit6 as it is now; a later change of that field reaches the chart only with
// another call.
void TForm1::SetChartFromTitle(const std::string& date) {
  chart_->SetTitleLine(0, QStringLiteral("Chart from ") + QString::fromLocal8Bit(date) +
                              QStringLiteral("  ") + Edit6->text());
}

void TForm1::ShowCaption() { setWindowTitle(WindowTitle(title_)); }

// An empty note takes the previous one out of the title, as WindowTitle leaves out empty parts.
void TForm1::NoteUnattended(const QString& note) {
  title_.unattendedNote = note;
  ShowCaption();
}

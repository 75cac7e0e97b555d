// The main window's creation, its event bindings and the handlers of its settings fields.
#include "ui/RS_23.h"

#include <QFile>
#include <QFileDialog>
#include <QPrinter>
#include <QSocketNotifier>

#include "core/AcquisitionWorker.h"
#include "core/Clock.h"
#include "core/CurrentLog.h"
#include "core/LoggerState.h"
#include "core/Pause.h"
#include "ui/ChartMenu.h"
#include "chart/ChartNavigation.h"
#include "chart/ChartReadout.h"
#include "ui/ChartTakesRoom.h"
#include "ui/MenuKeys.h"
#include "ui/ProgramVersion.h"
#include "ui/PublishingLink.h"
#include "ui/TextsFit.h"
#include "ui/ThresholdFollower.h"
#include "ui/UserDialogs.h"
#include "ui/WindowPlace.h"

TForm1* Form1 = nullptr;

namespace {

// "Logger", a full stop and seven blanks: the caption users know from the first start.
const QString kStartCaption = QStringLiteral("Logger.       ");
// After a save-as or an opened log the caption has five blanks.
const QString kFileCaption = QStringLiteral("Logger.     ");

}  // namespace

TForm1::TForm1(UserDialogs& dialogs, Clock& clock, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), clock_(clock) {
  Form1 = this;
  setupUi(this);
  ApplyDesign();
  BindEvents();
  Guarded([this] { FormCreate(this); });
  WidenCrampedCaptions(*centralwidget);
}

TForm1::~TForm1() {
  EndMeasurement(false);
  if (Form1 == this) Form1 = nullptr;
}

// What the form file cannot hold: the chart, the dialogs and the window's fixed size.
void TForm1::ApplyDesign() {
  chart_ = std::make_unique<TemperatureChart>(Chart1);
  Series1 = chart_->Series();
  chartMenu_ = new ChartMenu(*chart_, dialogs_,
                             [this](const std::function<void()>& command) { Guarded(command); });
  thresholdFollower_ = std::make_unique<ThresholdFollower>(*chart_, CheckBox3, Edit4, Edit5);
  navigation_ = new ChartNavigation(*chart_);
  readout_ = new ChartReadout(*chart_);
  presenter_ = std::make_unique<TSamplePresenter>(
      SampleFields{Edit3, Label6, CheckBox1, CheckBox2, Edit10, CheckBox3, Edit4, Edit5}, *chart_,
      [this](const QString& message) { dialogs_.Error(this, message); });
  CreateAlarmNotices();
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);

  SaveDialog1 = new QFileDialog(this);
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  // "*", not "*.*": on Linux "*.*" hides every name without a dot.
  SaveDialog1->setNameFilters(
      {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")});
  // Replacing a file is the user's choice: no question, and no extension added.
  SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, true);
  SaveDialog1->setSizeGripEnabled(true);

  OpenDialog1 = new QFileDialog(this);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setFileMode(QFileDialog::AnyFile);
  OpenDialog1->setSizeGripEnabled(true);

  // The window opens at its design size and may grow, never narrower than the design; the
  // chart takes the room it gains, and gives up height on a screen too small for the design.
  centralwidget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  layout()->setSizeConstraint(QLayout::SetMinimumSize);
  const QSize design = layout()->totalMinimumSize();
  new ChartTakesRoom(centralwidget, Chart1);
  resize(design);
}

void TForm1::BindEvents() {
  auto bind = [this](auto* sender, auto signal, void (TForm1::*handler)(QObject*)) {
    connect(sender, signal, this, [this, sender, handler] {
      Guarded([this, sender, handler] { (this->*handler)(sender); });
    });
  };
  bind(OpenComm, &QPushButton::clicked, &TForm1::OpenCommClick);
  bind(CheckBox1, &QCheckBox::toggled, &TForm1::CheckBox1Click);
  bind(CheckBox2, &QCheckBox::toggled, &TForm1::CheckBox2Click);
  // Only a colour the user picks changes the line; a selection made from code does not.
  bind(ColorBox1, &QComboBox::activated, &TForm1::ColorBox1Change);
  bind(Edit1, &QLineEdit::textChanged, &TForm1::Edit1Change);
  bind(Edit2, &QLineEdit::textChanged, &TForm1::Edit2Change);
  bind(Zapisz1, &QAction::triggered, &TForm1::Zapisz1Click);
  bind(Zakocz1, &QAction::triggered, &TForm1::Zakocz1Click);
  bind(Drukuj1, &QAction::triggered, &TForm1::Drukuj1Click);
  bind(Oprogramie1, &QAction::triggered, &TForm1::Oprogramie1Click);
  bind(Otwrz1, &QAction::triggered, &TForm1::Otwrz1Click);
  GiveMenuKeys(Plik1, Otwrz1, Zapisz1, Drukuj1, Zakocz1);
  bind(Button1, &QPushButton::clicked, &TForm1::Button1Click);

  mailboxNotifier_ = new QSocketNotifier(mailbox_.WakeFd(), QSocketNotifier::Read, this);
  connect(mailboxNotifier_, &QSocketNotifier::activated, this, [this] { TakeCycleEvents(); });
}

void TForm1::FormCreate(QObject* /*sender*/) {
  OpenComm->setEnabled(true);
  LoggerState.SampleCount = 0;
  LoggerState.WorkerEnabled = true;
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // A log that cannot be made is reported, and the window still comes up in English: its
  // records are held back until the log can be written.
  DefaultLogStart log;
  try {
    log = CreateDefaultLog();
  } catch (const std::exception& error) {
    ReportError(error);
  }
  SetCaption(kStartCaption + QFile::decodeName(LoggerState.LogFileName.c_str()));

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
  OpenComm->setText(QStringLiteral("&Connect"));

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

  TellHowTheLogStarted(log);
}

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
    dialogs_.Message(this, QStringLiteral("Logger"),
                     QStringLiteral("The readings of the previous run were kept as %1. %2 starts "
                                    "empty for this run.")
                         .arg(QString::fromLocal8Bit(log.keptAs), name));
  } else if (!log.notKept.empty()) {
    dialogs_.Error(this, QString::fromLocal8Bit(log.notKept) +
                             QStringLiteral(" %1 was left as it was, with the previous run's "
                                            "readings in it; this run's readings follow them.")
                                 .arg(name));
  }
}

void TForm1::SetCaption(const QString& caption) {
  caption_ = caption;
  ShowCaption();
}

void TForm1::ShowLogInCaption() {
  SetCaption(kFileCaption + QFile::decodeName(LoggerState.LogFileName.c_str()));
}

void TForm1::SetChartFromTitle(const std::string& date) {
  chart_->SetTitleLine(0, QStringLiteral("Chart from ") + QString::fromLocal8Bit(date) +
                              QStringLiteral("  ") + Edit6->text());
}

void TForm1::ShowCaption() {
  // While the meter's device is gone the caption says so, and that it is being looked for;
  // the beep of every cycle without a reply says it too. While the meter does not answer it
  // says since when, so that the reading on display is not taken for a live one.
  QString caption = caption_;
  if (!meterGone_.isEmpty()) {
    caption += QStringLiteral("  -  meter disconnected (") + meterGone_ +
               QStringLiteral("), reconnecting");
  }
  if (!noReplySince_.isEmpty()) caption += QStringLiteral("  -  no reply since ") + noReplySince_;
  if (!publishTrouble_.isEmpty()) caption += QStringLiteral("  -  ") + publishTrouble_;
  setWindowTitle(caption);
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (placed_) return;
  placed_ = true;
  if (!RestoreWindowPlace(*this)) CentreOnScreen(*this);
  KeepOnScreen(*this);
}

void TForm1::CheckBox1Click(QObject* /*sender*/) {
  chart_->SetSeriesColor(ColorFromTColor(ColorBox1->Selected()));
  chart_->SetSeriesVisible(CheckBox1->isChecked());
  ColorBox1->setEnabled(CheckBox1->isChecked());
}

void TForm1::ColorBox1Change(QObject* /*sender*/) {
  chart_->SetSeriesColor(ColorFromTColor(ColorBox1->Selected()));
}

void TForm1::CheckBox2Click(QObject* /*sender*/) {
  Edit10->setEnabled(CheckBox2->isChecked());
  Label3->setEnabled(CheckBox2->isChecked());
}

void TForm1::Edit1Change(QObject* /*sender*/) {
  interval_.SetMinutes(Edit1->text().toStdString());
  ComputeMinutePart(Edit1->text().toStdString());
}

void TForm1::Edit2Change(QObject* /*sender*/) {
  interval_.SetSeconds(Edit2->text().toStdString());
  ComputeSecondPart(Edit2->text().toStdString());
}

void TForm1::Zapisz1Click(QObject* /*sender*/) {
  const QString name = dialogs_.ChooseFile(*SaveDialog1);
  if (name.isEmpty()) return;
  SaveLogAs(QFile::encodeName(name).toStdString());
  ShowLogInCaption();
}

void TForm1::Oprogramie1Click(QObject* /*sender*/) {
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

void TForm1::ReportError(const std::exception& error) {
  dialogs_.Error(this, QString::fromLocal8Bit(error.what()));
}

void TForm1::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ReportError(error);
  }
}

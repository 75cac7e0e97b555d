// The main window's creation and its event bindings.
#include "ui/RS_23.h"

#include <QFile>
#include <QFileDialog>
#include <QPrinter>
#include <QSocketNotifier>

#include "chart/ChartNavigation.h"
#include "chart/ChartReadout.h"
#include "core/AcquisitionWorker.h"
#include "core/Clock.h"
#include "core/CurrentLog.h"
#include "core/LoggerState.h"
#include "notify/AuditTrail.h"
#include "notify/EventsWriter.h"
#include "ui/AlarmDecision.h"
#include "ui/ChartAnnotations.h"
#include "ui/ChartComparison.h"
#include "ui/ChartMenu.h"
#include "ui/ChartTakesRoom.h"
#include "ui/MenuKeys.h"
#include "ui/PublishingLink.h"
#include "ui/RecentLogsMenu.h"
#include "ui/ShownLogSeal.h"
#include "ui/StatusLine.h"
#include "ui/TextsFit.h"
#include "ui/ThresholdFollower.h"
#include "ui/UserDialogs.h"
#include "ui/WindowPlace.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(UserDialogs& dialogs, Clock& clock, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), clock_(clock), session_(clock) {
  Form1 = this;
  setupUi(this);
  ApplyDesign();
  BindEvents();
  Guarded([this] { FormCreate(this); });
  WidenCrampedCaptions(*centralwidget);
}

TForm1::~TForm1() {
  EndMeasurement(false);
  // The chart's drawing of the events file goes before the writer that feeds it.
  eventsWriter_->OnLine({});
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
  chartMenu_->MeasureWith(*readout_);
  chartMenu_->PreviewWith([this] { PreviewPrint(); });
  chartMenu_->NameAfter([] { return QFile::decodeName(LoggerState.LogFileName.c_str()); });
  presenter_ = std::make_unique<TSamplePresenter>(
      SampleFields{Edit3, Label6, CheckBox1, CheckBox2, Edit10}, *chart_);
  alarmDecision_ = std::make_unique<AlarmDecision>(
      CheckBox3, Edit4, Edit5, [this](const QString& message) { dialogs_.Error(this, message); });
  CreateAuditTrail();
  CreateChartAnnotations();
  CreateAlarmNotices();
  CreateStatusLine();
  shownSeal_ = new ShownLogSeal(this, [this] { ShowStatus(); });
  recentLogs_ = new RecentLogsMenu(
      *MainMenu1, *Otwrz1, dialogs_,
      [this](const std::string& path) { OpenLog(QFile::decodeName(path.c_str())); },
      [this](const std::function<void()>& command) { Guarded(command); }, this);
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);

  SaveDialog1 = new QFileDialog(this);
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  // "*", not "*.*": on Linux "*.*" hides every name without a dot.
  SaveDialog1->setNameFilters(
      {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")});
  // The dialog asks before an existing file is replaced: a recording lost that way cannot be
  // had back. No extension is added to the name typed.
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
  // The File menu is closed while measuring: its keys say how to reach it.
  GiveMenuKeys(Plik1, Otwrz1, Zapisz1, Drukuj1, Zakocz1, [this](QAction* item) {
    if (item == nullptr || statusLine_ == nullptr) return;
    statusLine_->Say(QStringLiteral("Measuring: Hold first, then %1.")
                         .arg(item->text().remove(QLatin1Char('&'))));
  });
  bind(Button1, &QPushButton::clicked, &TForm1::Button1Click);

  mailboxNotifier_ = new QSocketNotifier(session_.Mailbox().WakeFd(), QSocketNotifier::Read, this);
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
  previousRunKeptAs_ = log.keptAs;
  logIsOurs_ = log.ours;
  // The default log's events file goes on from a run that recorded nothing: what it says is
  // on the chart from the start.
  annotations_->ShowFor(LoggerState.LogFileName);
  title_.log = TitleParts::Log::Started;
  title_.logName = QFile::decodeName(LoggerState.LogFileName.c_str());
  ShowCaption();
  SetEnglishTexts();
  TellHowTheLogStarted(log);
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (placed_) return;
  placed_ = true;
  if (!RestoreWindowPlace(*this)) CentreOnScreen(*this);
  KeepOnScreen(*this);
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

// The main window's creation and its event handlers.
#include "ui/RS_23.h"

#include <QFileDialog>

#include "core/Clock.h"
#include "core/LoggerState.h"
#include "files/LogFile.h"
#include "ui/UserDialogs.h"

TForm1* Form1 = nullptr;

namespace {

// "Logger", a full stop and seven blanks: the caption users know from the first start.
const QString kStartCaption = QStringLiteral("Logger.       ");

}  // namespace

TForm1::TForm1(UserDialogs& dialogs, Clock& clock, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), clock_(clock) {
  Form1 = this;
  setupUi(this);
  ApplyDesign();
  BindEvents();
  Guarded([this] { FormCreate(this); });
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

// What the form file cannot hold: the chart, the dialogs and the window's fixed size.
void TForm1::ApplyDesign() {
  chart_ = std::make_unique<TemperatureChart>(Chart1);
  Series1 = chart_->Series();
  presenter_ = std::make_unique<TSamplePresenter>(*this, *chart_);

  SaveDialog1 = new QFileDialog(this);
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  SaveDialog1->setNameFilters(
      {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")});
  // Replacing a file is the user's choice; no question and no extension added.
  SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, true);
  SaveDialog1->setSizeGripEnabled(true);

  OpenDialog1 = new QFileDialog(this);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog1->setFileMode(QFileDialog::AnyFile);
  OpenDialog1->setSizeGripEnabled(true);

  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm1::BindEvents() {}

void TForm1::FormCreate(QObject* /*sender*/) {
  OpenComm->setEnabled(true);
  LoggerState.SampleCount = 0;
  LoggerState.WorkerEnabled = true;
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  CreateDefaultLog();
  setWindowTitle(kStartCaption + QString::fromStdString(LoggerState.LogFileName));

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

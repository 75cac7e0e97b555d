// Printing the chart: landscape, filling the page above a footer that says what the page
// shows, the printer's orientation and resolution restored after; a preview of the same page.
// A printout into a PDF file is written whole or not at all, as an export is.

#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include "chart/ChartPage.h"
#include "chart/PrintFooter.h"
#include "chart/TemperatureChart.h"
#include "core/LoggerState.h"
#include "ui/ChartComparison.h"
#include "ui/RS_23.h"
#include "ui/ThresholdFollower.h"
#include "ui/UserDialogs.h"

namespace {

// Landscape for as long as it lives; the printer as the user left it after.
class LandscapeForAWhile {
 public:
  explicit LandscapeForAWhile(QPrinter& printer)
      : printer_(printer),
        orientation_(printer.pageLayout().orientation()),
        resolution_(printer.resolution()) {
    printer_.setPageOrientation(QPageLayout::Landscape);
  }
  ~LandscapeForAWhile() {
    printer_.setPageOrientation(orientation_);
    printer_.setResolution(resolution_);
  }
  LandscapeForAWhile(const LandscapeForAWhile&) = delete;
  LandscapeForAWhile& operator=(const LandscapeForAWhile&) = delete;

 private:
  QPrinter& printer_;
  QPageLayout::Orientation orientation_;
  int resolution_;
};

}  // namespace

QStringList TForm1::PrintFooter() const {
  PrintFacts facts;
  facts.logName = QFileInfo(QFile::decodeName(LoggerState.LogFileName.c_str())).fileName();
  const TemperatureChart::Dates view = chart_->ViewDates();
  facts.from = view.from;
  facts.to = view.to;
  // The model found belongs to the measurement under way, not to a log opened later.
  const MeasurementState state = session_.State();
  if (state == MeasurementState::Measuring || state == MeasurementState::Holding) {
    facts.model = QString::fromStdString(meterModel_);
  }
  if (thresholdFollower_->AlarmOn()) {
    facts.alarm = PrintFacts::Thresholds{thresholdFollower_->High(), thresholdFollower_->Low()};
  }
  facts.shown = StatisticsInView(*chart_);
  if (comparison_->Comparing()) {
    facts.compared = PrintFacts::Compared{comparison_->Description(),
                                          StatisticsInView(*chart_, ChartLine::Compared)};
  }
  return PrintFooterLines(facts);
}

void TForm1::Drukuj1Click(QObject* /*sender*/) {
  if (!dialogs_.ChoosePrinter(this, *printer_)) return;
  const LandscapeForAWhile landscape(*printer_);
  chart_->PrepareToDraw();
  if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty()) {
    PrintChartIntoFile(*Chart1, *printer_, PrintFooter());
  } else {
    PrintChart(*Chart1, *printer_, PrintFooter());
  }
}

void TForm1::PreviewPrint() {
  const LandscapeForAWhile landscape(*printer_);
  chart_->PrepareToDraw();
  const QStringList footer = PrintFooter();
  dialogs_.PreviewPrint(this, *printer_, [this, &footer](QPrinter& printer) {
    PrintChart(*Chart1, printer, footer);
  });
}

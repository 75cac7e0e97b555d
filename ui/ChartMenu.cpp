// The chart's context menu and keys, and the commands behind them.
#include "ui/ChartMenu.h"

#include <qcustomplot.h>

#include <QAction>
#include <QActionGroup>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>

#include "chart/ChartExport.h"
#include "chart/ChartReadout.h"
#include "chart/ExportName.h"
#include "chart/TemperatureChart.h"
#include "chart/ViewStatistics.h"
#include "ui/ChartComparison.h"
#include "ui/NoteCommands.h"
#include "ui/UserDialogs.h"

namespace {

const QString kPngFilter = QStringLiteral("PNG image (*.png)");
const QString kSvgFilter = QStringLiteral("SVG drawing (*.svg)");
const QString kPdfFilter = QStringLiteral("PDF document (*.pdf)");
const QString kKeepMeasurement = QStringLiteral("Measurement in pictures and prints");
const QString kByClockTime = QStringLiteral("Compare by clock time");
const QString kStartTogether = QStringLiteral("Compare started together");
const QString kRemoveComparison = QStringLiteral("Remove comparison");

}  // namespace

ChartMenu::ChartMenu(TemperatureChart& chart, UserDialogs& dialogs, Guard guard)
    : QObject(chart.Plot()),
      chart_(chart),
      dialogs_(dialogs),
      guard_(std::move(guard)),
      menu_(new QMenu(chart.Plot())),
      pictureDialog_(new QFileDialog(chart.Plot(), QStringLiteral("Save chart as"))),
      csvDialog_(new QFileDialog(chart.Plot(), QStringLiteral("Export points in view as CSV"))) {
  pictureDialog_->setAcceptMode(QFileDialog::AcceptSave);
  pictureDialog_->setNameFilters({kPngFilter, kSvgFilter, kPdfFilter});
  pictureDialog_->setDefaultSuffix(QStringLiteral("png"));
  // The suffix a name without one gets follows the type the user picks.
  connect(pictureDialog_, &QFileDialog::filterSelected, this, [this](const QString& filter) {
    pictureDialog_->setDefaultSuffix(ChartFileKind(QString(), filter));
  });
  csvDialog_->setAcceptMode(QFileDialog::AcceptSave);
  csvDialog_->setNameFilters({QStringLiteral("CSV file (*.csv)")});
  csvDialog_->setDefaultSuffix(QStringLiteral("csv"));

  // Everything a chart offers, in the order the menu shows it.
  Build({
      // One of the two is shown: measuring has a live view to follow, a replay has all of it.
      {QStringLiteral("Follow live"), QKeySequence(Qt::Key_Home), &ChartMenu::GiveViewBack},
      {QStringLiteral("Fit all"), QKeySequence(Qt::Key_Home), &ChartMenu::GiveViewBack},
      {QString(), QKeySequence(), nullptr},
      {QStringLiteral("Statistics of the view…"), QKeySequence(Qt::Key_S),
       &ChartMenu::ShowStatistics},
      {QStringLiteral("Measure…"), QKeySequence(Qt::Key_M), &ChartMenu::StartMeasuring},
      {kKeepMeasurement, QKeySequence(), &ChartMenu::KeepMeasurement},
      {QStringLiteral("Add a note here…"), QKeySequence(Qt::Key_N), &ChartMenu::AddNote},
      {QString(), QKeySequence(), nullptr},
      {QStringLiteral("Compare with a log…"), QKeySequence(), &ChartMenu::CompareWithLog},
      {kByClockTime, QKeySequence(), &ChartMenu::AlignByClockTime},
      {kStartTogether, QKeySequence(), &ChartMenu::StartTogether},
      {kRemoveComparison, QKeySequence(), &ChartMenu::RemoveComparison},
      {QString(), QKeySequence(), nullptr},
      {QStringLiteral("Save chart as…"), QKeySequence(), &ChartMenu::SaveChart},
      {QStringLiteral("Copy chart"), QKeySequence(), &ChartMenu::CopyChart},
      {QStringLiteral("Export points in view as CSV…"), QKeySequence(), &ChartMenu::ExportCsv},
      {QString(), QKeySequence(), nullptr},
      {QStringLiteral("Print preview…"), QKeySequence(), &ChartMenu::PreviewPrint},
  });

  // Off until chosen: a picture shows the data and the view, not what was pointed at.
  Item(kKeepMeasurement)->setCheckable(true);
  // One of the two ways to lay a compared log, for the log compared now and the next.
  auto* alignment = new QActionGroup(this);
  for (const QString& text : {kByClockTime, kStartTogether}) {
    Item(text)->setCheckable(true);
    alignment->addAction(Item(text));
  }
  Item(kByClockTime)->setChecked(true);
  connect(menu_, &QMenu::aboutToShow, this, [this] { ShowViewItems(); });
  ShowViewItems();

  QWidget* plot = Plot();
  // The Menu key comes as a context-menu request too, once the chart can take the focus.
  if (plot->focusPolicy() == Qt::NoFocus) plot->setFocusPolicy(Qt::ClickFocus);
  plot->installEventFilter(this);
  plot->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(plot, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { OpenMenuAt(at); });
}

void ChartMenu::OpenMenuAt(const QPoint& at) {
  pointedAt_ = at;
  // A flag has a menu of its own.
  if (notes_ != nullptr && notes_->OfferFlagMenu(at)) return;
  menu_->popup(Plot()->mapToGlobal(at));
}

ChartMenu::~ChartMenu() = default;

bool ChartMenu::eventFilter(QObject* watched, QEvent* event) {
  // The type first: while the window is taken down the chart has gone before its plot, whose
  // last events still pass here.
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::MouseMove && type != QEvent::Leave) {
    return false;
  }
  if (watched != parent()) return false;
  if (type == QEvent::MouseMove) {
    mouseAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    return false;
  }
  if (type == QEvent::Leave) {
    mouseAt_.reset();
    return false;
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  pointedAt_ = mouseAt_;
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  for (QAction* action : menu_->actions()) {
    if (action->isVisible() && !action->shortcut().isEmpty() &&
        action->shortcut() == QKeySequence(key->key())) {
      action->trigger();
      return true;
    }
  }
  if (key->key() == Qt::Key_Menu) {
    // Not every platform turns the key into a context-menu request: the menu opens at the
    // chart's middle, as a keyboard request would place it.
    pointedAt_.reset();
    menu_->popup(Plot()->mapToGlobal(Plot()->rect().center()));
    return true;
  }
  return false;
}

QWidget* ChartMenu::Plot() const { return chart_.Plot(); }

void ChartMenu::Build(const std::vector<Entry>& entries) {
  for (const Entry& item : entries) {
    if (item.command == nullptr) {
      menu_->addSeparator();
      continue;
    }
    QAction* action = menu_->addAction(item.text);
    const auto command = item.command;
    connect(action, &QAction::triggered, this,
            [this, command] { guard_([&] { (this->*command)(); }); });
    if (!item.key.isEmpty()) {
      // Shown in the menu and taken while it is open; the chart takes it in eventFilter.
      action->setShortcut(item.key);
      action->setShortcutContext(Qt::WidgetShortcut);
    }
  }
}

QAction* ChartMenu::Item(const QString& text) const {
  for (QAction* action : menu_->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

void ChartMenu::ShowViewItems() {
  const bool live = !chart_.BottomAutomatic();
  Item(QStringLiteral("Follow live"))->setVisible(live);
  Item(QStringLiteral("Fit all"))->setVisible(!live);
  Item(kRemoveComparison)->setEnabled(chart_.Comparison() != nullptr);
  if (comparison_ != nullptr) {
    const bool byClock = comparison_->Alignment() == ComparisonAlignment::ClockTime;
    Item(kByClockTime)->setChecked(byClock);
    Item(kStartTogether)->setChecked(!byClock);
  }
}

void ChartMenu::GiveViewBack() { chart_.GiveViewBack(); }

void ChartMenu::ShowStatistics() {
  QString text = StatisticsText(StatisticsInView(chart_));
  if (comparison_ != nullptr && comparison_->Comparing()) {
    // Each line's figures under its log's name.
    text = comparison_->ShownName() + QStringLiteral("\n") + text + QStringLiteral("\n\n") +
           comparison_->ComparedName() + QStringLiteral("\n") +
           StatisticsText(StatisticsInView(chart_, ChartLine::Compared));
  }
  dialogs_.Message(Plot(), QStringLiteral("Statistics of the view"), text);
}

void ChartMenu::StartMeasuring() {
  if (readout_ != nullptr) readout_->StartMeasuring();
}

void ChartMenu::KeepMeasurement() {
  if (readout_ != nullptr) readout_->KeepMeasurementInOutput(Item(kKeepMeasurement)->isChecked());
}

void ChartMenu::PreviewPrint() {
  if (preview_) preview_();
}

void ChartMenu::AddNote() {
  if (notes_ != nullptr) notes_->AddNoteAt(pointedAt_);
}

void ChartMenu::CompareWithLog() {
  if (comparison_ != nullptr) comparison_->CompareWithLog();
}

void ChartMenu::AlignByClockTime() {
  if (comparison_ != nullptr) comparison_->Align(ComparisonAlignment::ClockTime);
}

void ChartMenu::StartTogether() {
  if (comparison_ != nullptr) comparison_->Align(ComparisonAlignment::StartTogether);
}

void ChartMenu::RemoveComparison() {
  if (comparison_ != nullptr) comparison_->Remove();
}

void ChartMenu::ProposeName(QFileDialog& dialog, const QString& suffix, ChartLine line) {
  TemperatureChart::Dates view = chart_.ViewDates();
  QString log = logPath_ ? logPath_() : QString();
  if (line == ChartLine::Compared && comparison_ != nullptr) {
    // After the compared log, and the moments its points in view were taken.
    const DateTime shift = chart_.DateOffset(ChartLine::Compared) - chart_.DayZero();
    view = {view.from + shift, view.to + shift};
    log = comparison_->ComparedPath();
  }
  const QFileInfo proposed(ExportName(log, view.from, view.to, suffix));
  dialog.setDirectory(proposed.absolutePath());
  dialog.selectFile(proposed.fileName());
}

void ChartMenu::SaveChart() {
  ProposeName(*pictureDialog_, pictureDialog_->defaultSuffix());
  const QString name = dialogs_.ChooseFile(*pictureDialog_);
  if (name.isEmpty()) return;
  chart_.PrepareToDraw();
  SaveChartPicture(*chart_.Plot(), name, ChartFileKind(name, pictureDialog_->selectedNameFilter()));
}

void ChartMenu::CopyChart() {
  chart_.PrepareToDraw();
  CopyChartPicture(*chart_.Plot());
}

void ChartMenu::ExportCsv() {
  ChartLine line = ChartLine::Shown;
  if (comparison_ != nullptr && comparison_->Comparing()) {
    const int chosen = dialogs_.Choose(
        Plot(), QStringLiteral("Export points in view as CSV"),
        QStringLiteral("Export the points of which log?"),
        {comparison_->ShownName(), comparison_->ComparedName(), QStringLiteral("Cancel")}, 2);
    if (chosen != 0 && chosen != 1) return;
    line = chosen == 0 ? ChartLine::Shown : ChartLine::Compared;
  }
  ProposeName(*csvDialog_, QStringLiteral("csv"), line);
  const QString name = dialogs_.ChooseFile(*csvDialog_);
  if (name.isEmpty()) return;
  CsvPoints points = CsvPointsInView(chart_, line);
  // The notes belong to the chart's own log.
  if (line == ChartLine::Shown && notes_ != nullptr) {
    const TemperatureChart::Dates view = chart_.ViewDates();
    AttachNotes(points, notes_->NotesBetween(view.from, view.to));
  }
  ExportPointsAsCsv(Plot()->window(), name, std::move(points));
}

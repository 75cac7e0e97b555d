// The chart's own commands: a context menu on the chart (right click or the Menu key) and
// their keys while the chart has the focus. The menu is built here, in one place, from a list
// of items, so further chart commands are one more item.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "chart/ChartKeys.h"

class ChartComparison;
class NoteCommands;
class QAction;
class QEvent;
class QFileDialog;
class QMenu;
class QWidget;
class ChartReadout;
class TemperatureChart;
class UserDialogs;

class ChartMenu : public QObject {
  Q_OBJECT

 public:
  // Runs a command so that a failure is reported and the program goes on.
  using Guard = std::function<void(const std::function<void()>&)>;

  // Gives the chart's plot its menu and keys. `dialogs` asks and tells the user.
  ChartMenu(TemperatureChart& chart, UserDialogs& dialogs, Guard guard);
  ~ChartMenu() override;

  // The read-out that "Measure…" and the choice of keeping the measurement in pictures drive.
  void MeasureWith(ChartReadout& readout) { readout_ = &readout; }
  // What "Print preview…" runs: the window knows what the page says under the chart.
  void PreviewWith(std::function<void()> preview) { preview_ = std::move(preview); }
  // The log whose name and folder the save dialogs propose, as it is at the moment.
  void NameAfter(std::function<QString()> logPath) { logPath_ = std::move(logPath); }
  // What "Add a note here…" and a flag's own menu run.
  void AnnotateWith(NoteCommands& notes) { notes_ = &notes; }
  // What the comparison's items run.
  void CompareWith(ChartComparison& comparison) { comparison_ = &comparison; }
  // Where the mouse was when the menu was asked for, or when a key was pressed on the chart:
  // the place "Add a note here…" is about. None when it was not over the chart.
  std::optional<QPoint> PointedAt() const { return pointedAt_; }

  // The chart's keys: S for the statistics, M to measure, N for a note, the Menu key for the
  // menu.
  bool eventFilter(QObject* watched, QEvent* event) override;

  QMenu& Menu() { return *menu_; }
  // The menu's item with this text, or null.
  QAction* Item(const QString& text) const;

  // The commands, as the items run them.
  void GiveViewBack();
  void ShowStatistics();
  void StartMeasuring();
  void KeepMeasurement();
  void SaveChart();
  void CopyChart();
  void ExportCsv();
  void PreviewPrint();
  void AddNote();
  void CompareWithLog();
  void AlignByClockTime();
  void StartTogether();
  void RemoveComparison();

  // The dialogs the commands prepare, for the tests to see what they offered.
  QFileDialog& PictureDialog() { return *pictureDialog_; }
  QFileDialog& CsvDialog() { return *csvDialog_; }

 private:
  struct Entry {
    QString text;
    QKeySequence key;
    void (ChartMenu::*command)();
  };
  // Entries without a command are separators.
  void Build(const std::vector<Entry>& entries);
  // "Follow live" while measuring moves the time axis, "Fit all" otherwise; the comparison's
  // items as it stands.
  void ShowViewItems();
  // Opens the chart's menu at `at`, or the menu of the flag standing there.
  void OpenMenuAt(const QPoint& at);
  // Opens `dialog` in the log's folder on a name made of the log's and the view's span.
  void ProposeName(QFileDialog& dialog, const QString& suffix, ChartLine line = ChartLine::Shown);
  QWidget* Plot() const;

  TemperatureChart& chart_;
  ChartReadout* readout_ = nullptr;
  NoteCommands* notes_ = nullptr;
  ChartComparison* comparison_ = nullptr;
  std::optional<QPoint> pointedAt_;
  std::optional<QPoint> mouseAt_;
  std::function<void()> preview_;
  std::function<QString()> logPath_;
  UserDialogs& dialogs_;
  Guard guard_;
  QMenu* menu_;
  QFileDialog* pictureDialog_;
  QFileDialog* csvDialog_;
};

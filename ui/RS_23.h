// The main window, TForm1: its controls come from the form ui/RS_23.ui under their design
// names (Form1->Edit4 is the high alarm threshold), and this class holds the behaviour
// behind them. There is one instance, Form1.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "chart/TemperatureChart.h"
#include "core/MeasurementSession.h"
#include "publish/CommandLineBroker.h"
#include "ui/ConnectionCaption.h"
#include "ui/SamplePresenter.h"
#include "ui/StatusText.h"
#include "ui/WindowTitle.h"
#include "ui_RS_23.h"

class AcquisitionWorker;
class AlarmDecision;
class AlarmSound;
class AlarmWatch;
class AuditTrail;
class ChartAnnotations;
class ChartComparison;
class ChartMenu;
class ChartNavigation;
class ChartReadout;
class EventsWriter;
class NoteCommands;
class ShownLogSeal;
class StatusLine;
class PublishingLink;
class RecentLogsMenu;
struct PublishOptions;
struct PublishSettings;
struct DefaultLogStart;
struct MeasuringSettings;
class Clock;
class QCPGraph;
class QFileDialog;
class QPrinter;
class QSocketNotifier;
class TScanProgress;
class ThresholdFollower;
class UserDialogs;

class TForm1 : public QMainWindow, public Ui::TForm1 {
  Q_OBJECT

 public:
  // Builds the window from its design, binds its events and runs FormCreate.
  TForm1(UserDialogs& dialogs, Clock& clock, QWidget* parent = nullptr);
  ~TForm1() override;

  QCPGraph* Series1 = nullptr;
  QFileDialog* SaveDialog1 = nullptr;
  QFileDialog* OpenDialog1 = nullptr;

  TemperatureChart& Chart() { return *chart_; }
  // The chart's context menu and the commands on it.
  ChartMenu& ChartCommands() { return *chartMenu_; }
  // Zoom and pan, and the read-out of the points under the mouse.
  ChartNavigation& Navigation() { return *navigation_; }
  ChartReadout& Readout() { return *readout_; }
  // What the events file beside the log shown says, on the chart; the notes written there; a
  // second log over the chart.
  ChartAnnotations& Annotations() { return *annotations_; }
  NoteCommands& Notes() { return *noteCommands_; }
  ChartComparison& Comparison() { return *comparison_; }
  TSamplePresenter& Presenter() { return *presenter_; }
  // A sample of the cycle as the window hands it out, its alarm decided once from the alarm's
  // box and threshold fields.
  PresentedSample SampleOf(const CycleEvent& event);
  // Hands the one sample to each that shows or sends it: the display and the chart, the
  // alarm's watch, the publisher.
  void HandOut(const PresentedSample& sample);
  UserDialogs& Dialogs() { return dialogs_; }
  QPrinter& Printer() { return *printer_; }
  // Where the alarm and the meter's silence go: the events file and the desktop.
  AlarmWatch& Alarms() { return *alarmWatch_; }
  AlarmSound& Sound() { return *alarmSound_; }
  // Who changed what and when, in the events file beside the log.
  AuditTrail& Audit() { return *audit_; }
  // The program has started with this window: its start goes in the events file, and its end
  // will, however it ends but a crash. A copy that cannot record in its folder (another copy's
  // log is there) writes neither into that copy's file.
  void RecordProgramStart();
  QAction* OptionsItem() { return optionsItem_; }
  QAction* AcknowledgeItem() { return acknowledgeItem_; }
  // The line under the chart that says what the window is doing.
  StatusLine& Status() { return *statusLine_; }
  // The seal of the log shown, checked once it is opened; the status line says it.
  ShownLogSeal& ShownSeal() { return *shownSeal_; }
  StatusFacts CurrentStatus() const;
  void ShowStatus();
  // Each reading also published to an MQTT broker, from now on.
  void StartPublishing(PublishSettings settings);
  // The broker given on the command line: the Options dialog shows it, and it stays in force
  // whatever else is chosen there, for this run.
  void KeepCommandLineBroker(CommandLineBroker broker) { commandLineBroker_ = std::move(broker); }
  // The link to the broker while publishing, else null.
  PublishingLink* Publishing() { return publishing_.get(); }
  // The worker once measuring has started, else null.
  AcquisitionWorker* Worker() { return session_.Worker(); }
  // Where the measurement stands; the connection button shows it.
  MeasurementSession& Session() { return session_; }
  MeasurementState State() const { return session_.State(); }
  // The captions of the design, in Polish, are those of a creation that stopped early; the
  // button works the same under either.
  void SetCaptionLanguage(CaptionLanguage language);
  // A note of a start without a person, shown after the title until it is cleared (empty).
  void NoteUnattended(const QString& note);

  // Event handlers, named after their control and event.
  void FormCreate(QObject* sender);
  void OpenCommClick(QObject* sender);
  void CheckBox1Click(QObject* sender);
  void CheckBox2Click(QObject* sender);
  void ColorBox1Change(QObject* sender);
  void Edit1Change(QObject* sender);
  void Edit2Change(QObject* sender);
  void Zapisz1Click(QObject* sender);
  void Zakocz1Click(QObject* sender);
  void Drukuj1Click(QObject* sender);
  // The page Print prints, in the toolkit's print preview.
  void PreviewPrint();
  // What the printed page says under the chart: the log, the view's span, the meter, the
  // alarm's thresholds and the figures of the readings shown.
  QStringList PrintFooter() const;
  void Oprogramie1Click(QObject* sender);
  void Otwrz1Click(QObject* sender);
  void Button1Click(QObject* sender);
  // Replays the saved log `name` into the chart, as File > Open does once a file is chosen;
  // from then on this run measures nothing. Throws what the replay could not read.
  void OpenLog(const QString& name);
  // The name the default log's readings of a previous run were kept under when this window
  // emptied it for its own run; empty when it held none.
  const std::string& PreviousRunKeptAs() const { return previousRunKeptAs_; }
  // The Logs menu after Help, with the logs opened and saved lately.
  RecentLogsMenu& RecentLogs() { return *recentLogs_; }
  // The Options menu's items.
  void OptionsClick();
  void AcknowledgeAlarmClick();
  // The broker's options chosen in the Options dialog take effect at once, when they have
  // changed or were not in force; `saved` is the file's, `inForce` what was shown.
  void ApplyPublishOptions(const PublishOptions& publish, const PublishOptions& saved,
                           const PublishOptions& inForce);

  // Reads the settings file into the fields as a user would set them, so their click and
  // change behaviours run. Called once, after creation and before the window is shown.
  void LoadSettings();

  // SIGTERM, SIGINT or SIGHUP: the program ends as Close ends it, without asking anything. Readings
  // that still cannot be written are listed on standard error.
  void EndBySignal();

  // The default handling of an error raised in an event handler: its message in a box; the
  // handler stops there and the program goes on.
  void ReportError(const std::exception& error);
  void Guarded(const std::function<void()>& handler);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ApplyDesign();
  // The captions and titles in English, in place of the design's Polish ones.
  void SetEnglishTexts();
  // The events file's writer and the audit trail, before anything that writes a line.
  void CreateAuditTrail();
  // The alarm's notifications and sound, and the Options menu after Help that sets them.
  void CreateAlarmNotices();
  // The status line under the chart, refreshed every second.
  void CreateStatusLine();
  // The events file's periods and notes on the chart, the note commands and the comparison,
  // once the events file's writer is there.
  void CreateChartAnnotations();
  // Why no note may be written beside the log shown now; empty when one may.
  QString WhyNoNoteHere() const;
  // Whether another copy of the program is recording into the log bound now: its events file
  // is that copy's alone, and this run writes nothing there.
  bool LogIsAnotherCopys() const;
  void BindEvents();
  // Tells the user what start-up found in the default log: a previous run kept, or another
  // copy recording into it.
  void TellHowTheLogStarted(const DefaultLogStart& log);

  // The window's title (WindowTitle) from title_: the only place that sets it.
  void ShowCaption();
  // The caption after the log has changed its name: a save-as, a replayed log, readings held
  // back saved elsewhere.
  void ShowLogInCaption();
  // The connection button's caption (ConnectionCaption) from the session's state: the only
  // place that sets it.
  void ShowState();
  // The chart's first title line: the date of the measurement shown and the description.
  void SetChartFromTitle(const std::string& date);
  // A cycle without a reply, or the meter gone: the reading shown is no longer live.
  void NoteNoReply();
  // What measuring goes by now, as the alarm, the worker and the chart read it at a reading.
  MeasuringSettings SettingsInForce() const;

  // The connection button's states.
  void StartMeasuring();
  void HoldMeasuring();
  void ResumeMeasuring();
  // The end of a measurement, however the program ends: the worker stops at a safe point,
  // the readings it could not write get one more try and the port is released. When they still
  // cannot be written and `mayAsk`, the user may save them elsewhere, or keep the program
  // open: false then, and the measurement goes on as it was. Once ended, always true.
  bool EndMeasurement(bool mayAsk);
  bool KeepHeldBackReadings(bool mayAsk);
  void SaveHeldBackReadingsAs(const std::string& name);
  void EndRequestedDuringScan();

  // Effects the worker hands over, taken on this thread in the order of its cycle.
  void TakeCycleEvents();
  void ApplyCycleEvent(const CycleEvent& event);
  // Reports a failure of presenting samples once until presenting works again.
  void PresentGuarded(const char* kind, const std::function<void()>& step);

  UserDialogs& dialogs_;
  Clock& clock_;
  std::unique_ptr<TemperatureChart> chart_;
  std::unique_ptr<ThresholdFollower> thresholdFollower_;  // the chart's lines, the alarm's fields
  std::unique_ptr<TSamplePresenter> presenter_;
  std::unique_ptr<AlarmDecision> alarmDecision_;
  // Used by the alarm's watch and the audit trail, which the window tells nothing once it is
  // being destroyed.
  std::unique_ptr<EventsWriter> eventsWriter_;
  std::unique_ptr<AuditTrail> audit_;
  std::unique_ptr<ChartAnnotations> annotations_;
  std::unique_ptr<ChartComparison> comparison_;
  NoteCommands* noteCommands_ = nullptr;  // owned by the window
  // False when another copy of the logger holds the default log in this folder.
  bool logIsOurs_ = true;
  AlarmWatch* alarmWatch_ = nullptr;  // owned by the window, as the sound and the menu
  AlarmSound* alarmSound_ = nullptr;
  QAction* optionsItem_ = nullptr;
  QAction* acknowledgeItem_ = nullptr;
  RecentLogsMenu* recentLogs_ = nullptr;  // owned by the window
  ChartMenu* chartMenu_ = nullptr;        // owned by the chart's plot, as the two below
  ChartNavigation* navigation_ = nullptr;
  ChartReadout* readout_ = nullptr;
  StatusLine* statusLine_ = nullptr;   // owned by the window's status bar
  ShownLogSeal* shownSeal_ = nullptr;  // owned by the window
  // A saved log is shown: this run measures nothing from now on.
  bool replaying_ = false;
  // The meter being measured, as the scan found it, read before the worker took the port.
  std::string meterPort_;
  std::string meterModel_;
  std::unique_ptr<QPrinter> printer_;
  MeasurementSession session_;
  // Polish until creation sets the English texts.
  CaptionLanguage captionLanguage_ = CaptionLanguage::Polish;
  QSocketNotifier* mailboxNotifier_ = nullptr;
  std::set<std::string> toldPresentation_;
  // The scan under way, for an end of the program that must wait for it to settle.
  TScanProgress* scan_ = nullptr;
  bool endRequested_ = false;
  bool endBySignal_ = false;
  // Put where it was at the last end, or centred, at its first showing.
  bool placed_ = false;
  std::string previousRunKeptAs_;
  // What the title shows. Its noReplySince is the time of the last reading, or the start of
  // measuring before any.
  TitleParts title_;
  DateTime lastReading_ = 0.0;
  std::unique_ptr<PublishingLink> publishing_;
  CommandLineBroker commandLineBroker_;
};

extern TForm1* Form1;

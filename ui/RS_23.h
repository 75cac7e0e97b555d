// The main window, TForm1: its controls come from the form ui/RS_23.ui under their design
// names (Form1->Edit4 is the high alarm threshold), and this class holds the behaviour
// behind them. There is one instance, Form1.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

#include "ui/SamplePresenter.h"
#include "ui/TemperatureChart.h"
#include "ui_RS_23.h"

class Clock;
class QCPGraph;
class QFileDialog;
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
  TSamplePresenter& Presenter() { return *presenter_; }
  UserDialogs& Dialogs() { return dialogs_; }
  Clock& TheClock() { return clock_; }

  void FormCreate(QObject* sender);

  // The default handling of an error raised in an event handler: its message in a box; the
  // handler stops there and the program goes on.
  void ReportError(const std::exception& error);
  void Guarded(const std::function<void()>& handler);

 private:
  void ApplyDesign();
  void BindEvents();

  UserDialogs& dialogs_;
  Clock& clock_;
  std::unique_ptr<TemperatureChart> chart_;
  std::unique_ptr<TSamplePresenter> presenter_;
};

extern TForm1* Form1;

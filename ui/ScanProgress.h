// The window's side of the port scan: a modal progress dialog naming the port being tried and
// the pass, whose bar moves over the ports of both passes and whose Cancel ends the scan, and
// waits that keep the window painted while the scan runs on the window's own thread.
#pragma once

#include <QProgressDialog>
#include <functional>
#include <memory>

#include "core/Clock.h"
#include "core/Discovery.h"

class QWidget;
class TemperatureChart;
class UserDialogs;

class TScanProgress : public DiscoveryView, public Clock {
 public:
  // `parent` is the window the dialog and the messages belong to; `meterFound` is told the
  // meter answered; `chart` the chart whose time axis stops scaling itself.
  TScanProgress(QWidget* parent, std::function<void()> meterFound, TemperatureChart& chart,
                UserDialogs& dialogs, Clock& clock);
  ~TScanProgress() override;

  // DiscoveryView
  bool Attempting(const ScanAttempt& attempt) override;
  bool Cancelled() override;
  void ShowMessage(const std::string& title, const std::string& text,
                   const std::string& details) override;
  void MeterFound() override;
  void SetTimeAxisAutomatic(bool on) override;

  // Ends the scan as the dialog's Cancel does.
  void Cancel();

  // Clock: the given clock, waited in short slices with the events handled between them.
  DateTime Now() override;
  void Sleep(int milliseconds) override;
  void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, int milliseconds,
                 const std::function<bool()>& wake) override;

 private:
  QWidget* parent_;
  std::function<void()> meterFound_;
  TemperatureChart& chart_;
  UserDialogs& dialogs_;
  Clock& clock_;
  std::unique_ptr<QProgressDialog> dialog_;
};

// The window's side of opening a log: a modal progress dialog with Cancel, shown only when
// reading the file takes a while, and the window's events handled between the blocks read,
// so that a file of gigabytes neither freezes the window nor has to be waited out. A long
// export shows the same dialog while its own thread writes.
#pragma once

#include <QProgressDialog>
#include <cstdint>
#include <memory>

class QWidget;

class TReplayProgress {
 public:
  // Long enough that an ordinary log, even one of a million records, opens without a flash
  // of the dialog.
  static constexpr int kShowDelayMs = 500;

  // The dialog appears `showDelayMs` after construction if the replay is still running.
  TReplayProgress(QWidget* parent, const QString& fileName, int showDelayMs = kShowDelayMs);
  // The same dialog for other work on a file: its title and its text.
  TReplayProgress(QWidget* parent, const QString& title, const QString& text, int showDelayMs);
  ~TReplayProgress();
  TReplayProgress(const TReplayProgress&) = delete;
  TReplayProgress& operator=(const TReplayProgress&) = delete;

  // The replay's progress callback, once per block: moves the bar, handles the window's
  // events and tells whether to go on, false once the user has pressed Cancel.
  bool Step(std::uint64_t bytesRead, std::uint64_t fileSize);
  // The same for work on another thread: the window's thread sleeps until the next event
  // (news from that thread among them) before it returns.
  bool StepAndWait(std::uint64_t done, std::uint64_t total);

  QProgressDialog& Dialog() { return *dialog_; }

 private:
  bool Advance(std::uint64_t done, std::uint64_t total, bool wait);

  std::unique_ptr<QProgressDialog> dialog_;
};

// The CSV export's work, on a thread of its own: the lines made and written slice by slice
// into a new file beside the chosen one, which replaces it only once whole. The window's
// thread reads how far it has come and may give it up; the job wakes it through a WakeChannel
// after each slice and at the end. No Qt call is made on the job's thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "chart/CsvText.h"
#include "core/WakeChannel.h"
#include "files/WholeFileReplace.h"

class CsvExportJob {
 public:
  // Points per slice: about half a megabyte of text, a few milliseconds of work, so that a
  // Cancel is taken at once and the bar moves smoothly.
  static constexpr std::size_t kSlice = 16384;

  struct State {
    std::size_t written = 0;  // points
    std::size_t total = 0;
    bool finished = false;
    bool cancelled = false;  // given up, nothing left behind
    ReplaceFailure failure;  // once finished
  };

  // Starts writing `points` to the file `path` names (its bytes, as the system takes them).
  CsvExportJob(std::string path, CsvPoints points);
  // Gives the work up if it is still going, and waits for its thread.
  ~CsvExportJob();
  CsvExportJob(const CsvExportJob&) = delete;
  CsvExportJob& operator=(const CsvExportJob&) = delete;

  // Readable once there is news; Drain it before reading Now().
  int WakeFd() const { return wake_.Fd(); }
  void Drain() { wake_.Drain(); }
  State Now() const;
  // The work stops after the slice it is writing and the new file is removed; once every
  // point is written, the file is completed.
  void Cancel() { cancel_ = true; }

 private:
  void Run();
  int Fill(int fd);

  const std::string path_;
  const CsvPoints points_;
  std::atomic<bool> cancel_ = false;
  mutable std::mutex mutex_;
  State state_;
  WakeChannel wake_{"CSV export's"};
  std::thread thread_;  // last: it starts once everything it uses is made
};

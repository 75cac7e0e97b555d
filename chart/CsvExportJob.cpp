// The CSV export's thread.
#include "chart/CsvExportJob.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>

#include "chart/ExportFile.h"
#include "files/PosixFile.h"

// Runs one export on its own thread: the constructor sets the total before starting Run, which
// hands Fill to WriteExportFile and then records the outcome. Both change state_ under mutex_ and
// wake the reader only after letting go of it, so whoever is woken finds the news in Now().
CsvExportJob::CsvExportJob(std::string path, CsvPoints points)
    : path_(std::move(path)), points_(std::move(points)) {
  state_.total = points_.Size();
  thread_ = std::thread([this] { Run(); });
}

CsvExportJob::~CsvExportJob() {
  cancel_ = true;
  if (thread_.joinable()) thread_.join();
}

CsvExportJob::State CsvExportJob::Now() const {
  const std::lock_guard lock(mutex_);
  return state_;
}

void CsvExportJob::Run() {
  // The zone as it is now, as the window's clock reads it.
  ::tzset();
  const ReplaceFailure failure = WriteExportFile(path_, [this](int fd) { return Fill(fd); });
  {
    const std::lock_guard lock(mutex_);
    state_.finished = true;
    state_.cancelled = failure.error == ECANCELED;
    state_.failure = failure;
  }
  wake_.Wake();
}

int CsvExportJob::Fill(int fd) {
  CsvLineMaker lines;
  std::string text;
  text.reserve(kSlice * 40);
  text = CsvHeaderOf(points_);
  const std::size_t total = points_.Size();
  // With no points the loop still passes once: `to` is 0, the header alone is written and 0 equals
  // the total, which ends it.
  for (std::size_t from = 0;; from += kSlice) {
    if (cancel_) return ECANCELED;
    const std::size_t to = std::min(total, from + kSlice);
    lines.Append(points_, from, to, text);
    if (const int error = WriteAll(fd, text)) return error;
    text.clear();
    {
      const std::lock_guard lock(mutex_);
      state_.written = to;
    }
    wake_.Wake();
    if (to == total) return 0;
  }
}

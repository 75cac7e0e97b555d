// Start-up of the logger's window.
#include "app/Startup.h"

#include <QFile>
#include <QTimer>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/LogSeal.h"
#include "files/LogFile.h"
#include "ui/RS_23.h"

namespace {

// The log to open for the name given. Named at start, the folder's own default log has just
// been emptied for this run: the readings the user meant are in the copy kept of them.
std::string LogToOpen(const std::string& named, const TForm1& form) {
  std::error_code failed;
  if (!form.PreviousRunKeptAs().empty() &&
      std::filesystem::equivalent(named, kDefaultLogName, failed)) {
    const std::filesystem::path kept = std::filesystem::absolute(form.PreviousRunKeptAs(), failed);
    return failed ? form.PreviousRunKeptAs() : kept.string();
  }
  return named;
}

}  // namespace

std::unique_ptr<TForm1> StartLogger(UserDialogs& dialogs, Clock& clock,
                                    const std::optional<std::string>& log) {
  auto form = std::make_unique<TForm1>(dialogs, clock);
  // The sealing keys move on with time even while nothing is sealed, so that an epoch's secret
  // is gone soon after the epoch.
  auto* keysOnTime = new QTimer(form.get());
  QObject::connect(keysOnTime, &QTimer::timeout, [] { AdvanceSealKeys(); });
  keysOnTime->start(60 * 1000);
  form->LoadSettings();
  form->show();
  // A log that cannot be read after all is said in a box, as the menu's Open says it, over
  // the window that stays.
  if (log) {
    form->Guarded([&] { form->OpenLog(QFile::decodeName(LogToOpen(*log, *form).c_str())); });
  }
  // Beside the log the run is on, once any log named at start is open.
  form->RecordProgramStart();
  return form;
}

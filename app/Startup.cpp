// Start-up of the logger's window.
#include "app/Startup.h"

#include <QFile>

#include "ui/RS_23.h"

std::unique_ptr<TForm1> StartLogger(UserDialogs& dialogs, Clock& clock,
                                    const std::optional<std::string>& log) {
  auto form = std::make_unique<TForm1>(dialogs, clock);
  form->LoadSettings();
  form->show();
  // A log that cannot be read after all is said in a box, as the menu's Open says it, over
  // the window that stays.
  if (log) form->Guarded([&] { form->OpenLog(QFile::decodeName(log->c_str())); });
  return form;
}

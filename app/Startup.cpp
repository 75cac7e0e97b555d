// Start-up of the logger's window.
#include "app/Startup.h"

#include "ui/RS_23.h"

std::unique_ptr<TForm1> StartLogger(UserDialogs& dialogs, Clock& clock) {
  auto form = std::make_unique<TForm1>(dialogs, clock);
  form->LoadSettings();
  form->show();
  return form;
}
